// The ways the plug-in could lose a user's work, each shown not to happen: beside what the operations'
// own tests prove (collisions of a move, the delete confirmation, what a diff starts), a move never
// lands on a file that differs only in letter case, no id but 12 deletes without asking, a diff leaves
// the workspace file as it was, revision files are made only in the temporary folder and never twice
// under one name, and a checkin or update that fails leaves the user's files as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <filesystem>
#include <set>

#include "OperationsWorld.h"
#include "RobustSupport.h"
#include "Text.h"
#include "platform/path_style.h"

namespace robust {
namespace {

using opstest::OperationsWorld;
using opstest::Q;
namespace fs = std::filesystem;

fs::path PathOf(const std::wstring& path) {
  return trcsim::PathFromUtf8(trcsim::Utf8FromWide(path));
}

std::wstring WideOf(const fs::path& path) {
  return trcsim::WideFromUtf8(trcsim::Utf8FromPath(path));
}

// Every file below the folder, except the client's own records.
std::set<std::wstring> FilesBelow(const std::wstring& folder) {
  std::set<std::wstring> files;
  std::error_code code;
  for (auto entry = fs::recursive_directory_iterator(PathOf(folder), code);
       entry != fs::recursive_directory_iterator(); entry.increment(code)) {
    if (entry->path().filename() == ".trcsim") {
      entry.disable_recursion_pending();
      continue;
    }
    if (entry->is_regular_file()) {
      files.insert(WideOf(entry->path()));
    }
  }
  return files;
}

const std::wstring LogDialogToItsEnd = L"dialog-wait-done 20000\ndialog-press 1\n";

TEST(DataSafety, AMoveOrRenameOntoAFileThatDiffersOnlyInLetterCaseNeverReplacesIt) {
  OperationsWorld world;
  // For each way of moving, a file already in place and a source to move onto its name in capitals.
  struct CaseMove {
    const wchar_t* id;
    const wchar_t* source;
    bool controlled;
  };
  const std::vector<CaseMove> moves{{L"10", L"Audio/p10.wav", false},
                                    {L"11", L"Audio/p11.wav", false},
                                    {L"10", L"Audio/c10.wav", true},
                                    {L"11", L"Audio/c11.wav", true}};
  std::vector<std::wstring> committed;
  for (const auto& move : moves) {
    committed.push_back(L"Audio/take-" + std::wstring(move.source).substr(6));
    if (move.controlled) {
      committed.push_back(move.source);
    }
  }
  world.Commit(committed, "the take\n");
  for (const auto& move : moves) {
    const std::wstring source = world.In(move.source);
    const std::wstring existing = world.In(L"Audio/take-" + std::wstring(move.source).substr(6));
    std::wstring twin = existing;
    for (wchar_t& c : twin.replace(0, world.In(L"Audio/").size(), L"")) {
      c = static_cast<wchar_t>(std::towupper(c));
    }
    twin = world.In(L"Audio/") + twin;
    SCOPED_TRACE(trcsim::Utf8FromWide(std::wstring(move.id) + L" " + source + L" -> " + twin));
    OperationsWorld::Write(source, "moving\n");
    (void)world.Host(L"perform " + std::wstring(move.id) + L" " + Q(source) + L" --targets " + Q(twin));
    EXPECT_EQ(OperationsWorld::Read(existing), "the take\n");
    // Where names differ only in case the move fails; where they do not it makes a file of its own.
    EXPECT_EQ(OperationsWorld::Read(OperationsWorld::Exists(source) ? source : twin), "moving\n");
  }
  // The folder chooser's way: a private file into a folder that holds its name in other letters.
  const std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(world.In(L"Dest/P.WAV"), "already here\n");
  OperationsWorld::Write(p, "private\n");
  (void)world.Host(L"answer folder-for-path " + Q(world.In(L"Audio")) + L"\nanswer folder " +
                   Q(world.In(L"Dest")) + L"\nperform move " + Q(p));
  EXPECT_EQ(OperationsWorld::Read(world.In(L"Dest/P.WAV")), "already here\n");
  EXPECT_EQ(OperationsWorld::Read(OperationsWorld::Exists(p) ? p : world.In(L"Dest/p.wav")), "private\n");
}

TEST(DataSafety, ARenameInItsDialogOntoAnExistingNameKeepsBothFiles) {
  OperationsWorld world;
  world.Commit({L"Audio/b.wav", L"Audio/c1.wav", L"Audio/c2.wav"}, "b's take\n");
  // Controlled and private sources, each renamed to the existing name as it is and in capitals.
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> renames{{L"Audio/c1.wav", L"b.wav"},
                                                                       {L"Audio/c2.wav", L"B.WAV"},
                                                                       {L"Audio/p1.wav", L"b.wav"},
                                                                       {L"Audio/p2.wav", L"B.WAV"}};
  for (const auto& [source, name] : renames) {
    SCOPED_TRACE(trcsim::Utf8FromWide(std::wstring(source) + L" -> " + name));
    const std::wstring from = world.In(source);
    OperationsWorld::Write(from, "renaming\n");
    (void)world.Host(L"dialog-type 2012 " + Q(name) + L"\ndialog-press 1\nperform rename " + Q(from));
    EXPECT_EQ(OperationsWorld::Read(world.In(L"Audio/b.wav")), "b's take\n");
    // Where names differ only in case the rename fails; where they do not it makes a file of its own.
    const std::wstring renamed = world.In(L"Audio/") + name;
    EXPECT_EQ(OperationsWorld::Read(OperationsWorld::Exists(from) ? from : renamed), "renaming\n");
    EXPECT_TRUE(OperationsWorld::Exists(from) || std::wstring(name) == L"B.WAV") << "renamed onto b.wav";
  }
}

TEST(DataSafety, OnlyIdTwelveDeletesWithoutAsking) {
  OperationsWorld world;
  world.Commit({L"Audio/a.wav"});
  std::wstring a = world.In(L"Audio/a.wav");
  std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(p, "private\n");
  // The user answers No to every question and cancels every dialog; the log dialogs run to their end.
  for (const wchar_t* id :
       {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"13", L"14", L"99", L"4294967295"}) {
    SCOPED_TRACE(trcsim::Utf8FromWide(id));
    const bool logDialog = std::wstring(id) == L"0" || std::wstring(id) == L"9";
    (void)world.Host(L"answer msgbox 7\n" + (logDialog ? LogDialogToItsEnd : L"") + L"perform " + id + L" " +
                     Q(a) + L" " + Q(p));
    world.context().Utilities().dialogRunner = nullptr;
    EXPECT_EQ(OperationsWorld::Read(a), "revision 1\n");
    EXPECT_EQ(OperationsWorld::Read(p), "private\n");
  }
  // The moves without user interface move the files and keep them.
  for (const wchar_t* id : {L"10", L"11"}) {
    const std::wstring movedA = world.In(L"Audio/a-" + std::wstring(id) + L".wav");
    const std::wstring movedP = world.In(L"Audio/p-" + std::wstring(id) + L".wav");
    EXPECT_EQ(world
                  .Host(L"perform " + std::wstring(id) + L" " + Q(a) + L" " + Q(p) + L" --targets " +
                        Q(movedA) + L" " + Q(movedP))
                  .back(),
              L"result: perform " + std::wstring(id) + L" count=2 code=0");
    a = movedA;
    p = movedP;
    EXPECT_EQ(OperationsWorld::Read(a), "revision 1\n");
    EXPECT_EQ(OperationsWorld::Read(p), "private\n");
  }
  EXPECT_EQ(world.Host(L"perform 12 " + Q(a) + L" " + Q(p)).back(), L"result: perform 12 count=2 code=0");
  EXPECT_FALSE(OperationsWorld::Exists(a));
  EXPECT_FALSE(OperationsWorld::Exists(p));
}

TEST(DataSafety, ADiffLeavesTheWorkspaceFileAsItWasAndMakesFilesOnlyInTheTemporaryFolder) {
  for (const bool waveViewer : {false, true}) {
    OperationsWorld world(WithRecorderAsMergeTool(waveViewer));
    world.Commit({L"Audio/a.wav", L"Music/a.wav"}, "revision 1\n");
    const std::wstring audio = world.In(L"Audio/a.wav");
    const std::wstring music = world.In(L"Music/a.wav");
    OperationsWorld::Write(audio, "edited audio\n");
    OperationsWorld::Write(music, "edited music\n");
    std::error_code code;
    fs::last_write_time(PathOf(audio), fs::file_time_type::clock::now() - std::chrono::hours(24), code);
    // As the system keeps it, which may be coarser than what was set.
    const auto then = fs::last_write_time(PathOf(audio));
    const std::set<std::wstring> before = FilesBelow(world.workspace());

    // Two files of one name in two folders, the first revision file still open while the second diff
    // of the same file fetches its own.
    (void)world.Host(L"perform diff " + Q(audio));
    std::set<std::wstring> revisions = FilesBelow(world.TempDirectory());
    ASSERT_EQ(revisions.size(), 1u);
    const std::wstring first = *revisions.begin();
    FILE* held = std::fopen(trcsim::Utf8FromPath(PathOf(first)).c_str(), "rb");
    (void)world.Host(L"perform diff " + Q(music) + L"\nperform diff " + Q(audio));
    if (held != nullptr) {
      std::fclose(held);
    }

    EXPECT_EQ(OperationsWorld::Read(audio), "edited audio\n");
    EXPECT_EQ(OperationsWorld::Read(music), "edited music\n");
    EXPECT_EQ(fs::last_write_time(PathOf(audio)), then) << "the workspace file was written";
    EXPECT_EQ(FilesBelow(world.workspace()), before) << "a diff made a file in the workspace";
    revisions = FilesBelow(world.TempDirectory());
    EXPECT_EQ(revisions.size(), 3u) << "one revision file per diff, each under its own name";
    for (const auto& revision : revisions) {
      EXPECT_EQ(OperationsWorld::Read(revision), "revision 1\n");
    }
  }
}

// The user's work: a.wav checked out and edited, b.wav edited without a checkout while another user
// checked in a newer revision of it, so that a checkin of both is refused.
void EditWhileAnotherUserChecksIn(OperationsWorld& world) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  ASSERT_EQ(world.Client(world.workspace(), L"checkout " + Q(world.In(L"Audio/a.wav"))), 0);
  OperationsWorld::Write(world.In(L"Audio/a.wav"), "alice's a\n");
  OperationsWorld::Write(world.In(L"Audio/b.wav"), "alice's b\n");
  ASSERT_EQ(world.Client(world.InSecond(L""), L"update " + Q(world.InSecond(L""))), 0);
  OperationsWorld::Write(world.InSecond(L"Audio/b.wav"), "bob's b\n");
  ASSERT_EQ(world.Client(world.InSecond(L""),
                         L"checkin --all " + Q(world.InSecond(L"Audio/b.wav")) + L" -c=\"bob\""),
            0);
}

struct FailedSend {
  const char* label;
  std::vector<std::pair<std::wstring, std::wstring>> environment;
  std::wstring script;
  // What the log dialog shows at the end of such an answer.
  std::wstring shown;
};

TEST(DataSafety, ACheckinOrUpdateThatFailsLeavesTheFilesAsTheyWere) {
  const std::wstring checkin = L"dialog-type 2011 \"my work\"\ndialog-press 1\ndialog-next\n";
  const std::wstring cancel =
      L"dialog-press 2\ndialog-wait-text 2017 \"Operation cancelled\" 20000\ndialog-press 1\n";
  const std::wstring update = L"answer msgbox 6\n";
  const std::vector<FailedSend> cases{
      {"checkin refused by the client",
       {},
       checkin + LogDialogToItsEnd + L"perform checkin ${A} ${B}",
       L"CommandResult 1"},
      {"checkin whose client dies mid-answer",
       {{L"TRCSIM_DIE_ON", L"checkin"}},
       checkin + LogDialogToItsEnd + L"perform checkin ${A} ${B}",
       L"Failed to read from Trellic SCM Shell Process."},
      {"checkin cancelled",
       {{L"TRCSIM_HANG_ON", L"checkin"}},
       checkin + cancel + L"perform checkin ${A} ${B}",
       L"Operation cancelled"},
      {"update whose client dies mid-answer",
       {{L"TRCSIM_DIE_ON", L"update"}},
       update + LogDialogToItsEnd + L"perform update",
       L"Failed to read from Trellic SCM Shell Process."},
      {"update cancelled",
       {{L"TRCSIM_HANG_ON", L"update"}},
       update + cancel + L"perform update",
       L"Operation cancelled"},
  };
  for (const auto& failed : cases) {
    SCOPED_TRACE(failed.label);
    opstest::WorldOptions options;
    options.environment = failed.environment;
    OperationsWorld world(options);
    EditWhileAnotherUserChecksIn(world);
    world.context().variables[L"A"] = world.In(L"Audio/a.wav");
    world.context().variables[L"B"] = world.In(L"Audio/b.wav");
    const Lines output = world.Host(failed.script);
    EXPECT_NE(opstest::ControlText(output, 2017).find(failed.shown), std::wstring::npos)
        << trcsim::Utf8FromWide(opstest::ControlText(output, 2017));
    EXPECT_EQ(OperationsWorld::Read(world.In(L"Audio/a.wav")), "alice's a\n");
    EXPECT_EQ(OperationsWorld::Read(world.In(L"Audio/b.wav")), "alice's b\n");
  }
}

// A name holding a lone surrogate has no exact UTF-8 form; sent replaced, it would name the file that
// holds the replacement character in its place, and that file would be deleted or moved instead.
TEST(DataSafety, ANameThePipeCannotCarryExactlyNeverActsOnAnotherFile) {
  OperationsWorld world;
  world.Commit({L"Audio/take-\uFFFD.wav"}, "another take\n");
  const std::wstring other = world.In(L"Audio/take-\uFFFD.wav");
  const std::wstring asked = world.In(L"Audio/take-") + wchar_t(0xD800) + L".wav";
  world.context().variables[L"ASKED"] = asked;
  (void)world.Host(
      L"perform delete-no-ui ${ASKED}\nperform checkout ${ASKED}\nperform move-no-ui ${ASKED} --targets " +
      Q(world.In(L"Audio/moved.wav")));
  EXPECT_EQ(OperationsWorld::Read(other), "another take\n");
  for (const auto& line : world.TakeTranscript()) {
    EXPECT_EQ(line.find(L"take-\uFFFD"), std::wstring::npos) << trcsim::Utf8FromWide(line);
  }
}

} // namespace
} // namespace robust

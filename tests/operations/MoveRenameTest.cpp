// Move and rename end-to-end: collisions stop a move before anything moves, controlled files go through
// the client, private files move on disk and are never moved over an existing file.
#include <gtest/gtest.h>

#include <algorithm>

#include "OperationsWorld.h"
#include "platform/file_move.h"
#include "platform/path_style.h"
#include "plugin/ErrorText.h"

namespace opstest {
namespace {

using Lines = std::vector<std::wstring>;

// The start of the status query as the transcript must show it, option for option. It ends in a
// blank, so a test only appends the quoted path; a change to the options the plug-in sends breaks
// the transcript checks that use it.
const std::wstring StatusOf =
    L"status --noheader --machinereadable --controlledchanged --changed --private --ignored --hiddenchanged "
    L"--dirwithchanges --cloaked --fieldseparator=\"#~#~#\" ";
const std::wstring ChooserTitle = L"Choose the destination folder for the Move operation.";

// Each test gets its own `world`, and so a new repository, workspace and transcript. Tests follow
// one pattern: prepare files, run a host script, compare the printed lines, then compare what the
// client received and what is left on disk.
class MoveRename : public ::testing::Test {
protected:
  // The lines of the two host questions that start a move.
  Lines Chooser(const std::wstring& first, const std::wstring& start, const std::wstring& answer) {
    // The first question asks for the folder of the first file only, and its answer becomes
    // `start` of the second. With `MoveTo` that answer is the Audio folder, whatever files are
    // moved.
    return {L"folder-for-path: path=\"" + first + L"\" flags=0",
            L"folder: title=\"" + ChooserTitle + L"\" start=\"" + start + L"\" answer=\"" + answer + L"\""};
  }
  // Runs the move as a user would start it, with the chooser answered by `folder`. The output
  // opens with the two lines of `Chooser`, which is why tests compare from the third line on;
  // operation `move` reports itself as `perform 4`.
  std::vector<std::wstring> MoveTo(const std::wstring& folder, const std::vector<std::wstring>& files) {
    // Both answers have to stand before `perform move` in the script, because the questions are
    // asked while that line runs.
    std::wstring script = L"answer folder-for-path " + Q(world.In(L"Audio")) + L"\nanswer folder " +
                          Q(folder) + L"\nperform move";
    for (const auto& file : files) {
      script += L" " + Q(file);
    }
    return world.Host(script);
  }
  // What the system says when a plain move meets an existing file: "already exists" on each build.
  std::wstring ExistingFileError() {
    // Provokes the real failure in the scratch folder, outside the workspace, so the expected text
    // comes from the system itself and doesn't depend on its language. Only the code in front is
    // fixed here.
    const std::wstring from = world.Scratch(L"from.txt");
    const std::wstring to = world.Scratch(L"to.txt");
    OperationsWorld::Write(from, "from\n");
    OperationsWorld::Write(to, "to\n");
    EXPECT_FALSE(platform::MoveWithoutReplacing(from, to));
    // Read straight after the failed move, because the file access further down could replace the
    // system's last error.
    std::wstring text = LastErrorText();
    // The separator tells the builds apart: 183 is the Windows code for an existing file, 17 is
    // EEXIST on POSIX systems.
    const std::wstring code = platform::PathSeparator == L'\\' ? L"Error 183: '" : L"Error 17: '";
    EXPECT_EQ(text.substr(0, code.size()), code) << "the system's code for an existing destination";
    EXPECT_EQ(OperationsWorld::Read(to), "to\n");
    return text;
  }
  // `first` is taken by value, so the caller's lines stay as they are while the copy grows.
  static Lines Concat(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }

  OperationsWorld world;
};

// The names are equal but the source folders differ, so the clash only arises at the destination.
// Dest is empty on disk, which leaves the clash within the selection as the only reason to stop.
TEST_F(MoveRename, TwoFilesOfOneNameIntoOneFolderMoveNeither) {
  world.Commit({L"Audio/a.wav", L"Audio/Sub/a.wav"});
  const std::wstring first = world.In(L"Audio/a.wav");
  const std::wstring second = world.In(L"Audio/Sub/a.wav");
  const std::wstring folder = world.In(L"Dest");
  OperationsWorld::MakeDirectory(folder);
  const std::wstring destination = world.In(L"Dest/a.wav");
  EXPECT_EQ(
      MoveTo(folder, {first, second}),
      Concat(Chooser(first, world.In(L"Audio"), folder),
             {L"log: begin",
              L"log: Error: Multiple files with the same name can't be moved at the same destination (" +
                  destination + L").",
              L"log: end 1", L"result: perform 4 null"}));
  // Not even a status query was sent: the destinations are planned before the client is asked
  // about any file.
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(first));
  EXPECT_TRUE(OperationsWorld::Exists(second));
}

// `a.wav` could move and comes first in the selection. It must stay all the same, because the
// whole plan is checked before the first file is touched.
TEST_F(MoveRename, AFolderThatHoldsOneOfTheNamesStopsBeforeAnyMove) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  const std::wstring folder = world.In(L"Dest");
  OperationsWorld::Write(world.In(L"Dest/b.wav"), "already here\n");
  const Lines output = MoveTo(folder, {world.In(L"Audio/a.wav"), world.In(L"Audio/b.wav")});
  // Skips the two chooser lines. A refusal still logs a begin and an end, and the result is
  // `null`, not a count of 0.
  EXPECT_EQ(Lines(output.begin() + 2, output.end()),
            (Lines{L"log: begin",
                   L"log: Error: The following file already exist in the destination directory: " +
                       world.In(L"Dest/b.wav"),
                   L"log: end 1", L"result: perform 4 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(world.In(L"Audio/a.wav")));
  EXPECT_EQ(OperationsWorld::Read(world.In(L"Dest/b.wav")), "already here\n");
}

// The destination is the source path itself, so the file is found as existing. No special case for
// an unchanged folder is expected, just the ordinary collision message.
TEST_F(MoveRename, AFileIntoItsOwnFolderIsItsOwnDestination) {
  world.Commit({L"Audio/a.wav"});
  const Lines output = MoveTo(world.In(L"Audio"), {world.In(L"Audio/a.wav")});
  EXPECT_EQ(Lines(output.begin() + 2, output.end()),
            (Lines{L"log: begin",
                   L"log: Error: The following file already exist in the destination directory: " +
                       world.In(L"Audio/a.wav"),
                   L"log: end 1", L"result: perform 4 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

TEST_F(MoveRename, FolderWithoutItsFinalSeparatorMovesControlledAndPrivateFiles) {
  // The client moves a controlled file only into a controlled folder.
  world.Commit({L"Audio/a.wav", L"Dest/keep.wwu"});
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(p, "private\n");
  const std::wstring folder = world.In(L"Dest");
  // Guards the premise: if the path already ended in a separator, the test would pass without
  // trying the missing one.
  ASSERT_NE(folder.back(), platform::PathSeparator);
  const Lines output = MoveTo(folder, {a, p});
  // Nine lines: two from the chooser, the begin, one from the client for `a`, one for the private
  // file, the end, two pairs and the result.
  ASSERT_EQ(output.size(), 9u) << testing::PrintToString(output);
  EXPECT_EQ(output[2], L"log: begin");
  // Only the path is looked for, since the wording of this line belongs to the client and not to
  // the plug-in.
  EXPECT_NE(output[3].find(a), std::wstring::npos) << "the client's first line: " << output[3];
  EXPECT_EQ(Lines(output.begin() + 4, output.end()),
            (Lines{L"log: Successfully moved private file " + p + L" to " + world.In(L"Dest/p.wav"),
                   L"log: end 1", L"pair: " + a + L" -> " + world.In(L"Dest/a.wav"),
                   L"pair: " + p + L" -> " + world.In(L"Dest/p.wav"), L"result: perform 4 count=2 code=0"}));
  // Each file gets its own status query just before it is handled. The answer picks the route: `a`
  // is followed by a `move` command, while `p` has none because it moves on disk.
  EXPECT_EQ(world.TakeTranscript(),
            (Lines{StatusOf + Q(a), L"move " + Q(a) + L" " + Q(world.In(L"Dest/a.wav")), StatusOf + Q(p)}));
  EXPECT_EQ(OperationsWorld::Read(world.In(L"Dest/p.wav")), "private\n");
  EXPECT_TRUE(OperationsWorld::Exists(world.In(L"Dest/a.wav")));
  EXPECT_FALSE(OperationsWorld::Exists(a));
}

// No answers are scripted, so both questions come back empty. An empty folder ends the operation
// before the log is opened, which is why no begin or end line appears, unlike a refused move.
TEST_F(MoveRename, CancelledChooserDoesNothing) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  EXPECT_EQ(
      world.Host(L"perform move " + Q(a)),
      (Lines{L"folder-for-path: path=\"" + a + L"\" flags=0",
             L"folder: title=\"" + ChooserTitle + L"\" start=\"\" answer=\"\"", L"result: perform 4 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

TEST_F(MoveRename, DestinationTooLongForThePathBufferStopsTheMove) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  std::wstring folder = world.In(L"Dest");
  folder += platform::PathSeparatorText;
  // Fills the folder up to 255 characters, whatever the length of the workspace path. A separator
  // and `a.wav` add 6, which makes 261, over the limit of 259. The folder is never created, as the
  // length alone must stop the move.
  folder += std::wstring(259 - folder.size() - 4, L'd');
  const Lines output = MoveTo(folder, {a});
  ASSERT_EQ(output.size(), 6u);
  EXPECT_EQ(output[3], L"log: Error: The destination path is longer than 259 characters (" + folder +
                           platform::PathSeparatorText + L"a.wav).");
  EXPECT_EQ(output[5], L"result: perform 4 null");
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(a));
}

// Three mismatches are tried: two files with one target, two files with no target, and one file
// with two targets. Each gives `null` without a log, so the counts are compared before the
// operation begins and no file is paired with a wrong target.
TEST_F(MoveRename, MoveWithoutUserInterfaceNeedsOneTargetPerFile) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  const std::wstring a = Q(world.In(L"Audio/a.wav"));
  const std::wstring b = Q(world.In(L"Audio/b.wav"));
  const std::wstring target = Q(world.In(L"Audio/c.wav"));
  EXPECT_EQ(world.Host(L"perform 10 " + a + L" " + b + L" --targets " + target),
            Lines{L"result: perform 10 null"});
  EXPECT_EQ(world.Host(L"perform 11 " + a + L" " + b), Lines{L"result: perform 11 null"});
  EXPECT_EQ(world.Host(L"perform 11 " + a + L" --targets " + target + L" " + target),
            Lines{L"result: perform 11 null"});
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

// Files and targets pair up by position: `p` and `a` both aim at `taken`, `b` and `q` at free
// names. Unlike the move with a chooser, a repeated or existing target doesn't stop the run here;
// each pair succeeds or fails by itself.
TEST_F(MoveRename, TargetsThatExistFailAloneAndTheOtherPairsStillMove) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav", L"Audio/taken.wav"});
  const std::wstring p = world.In(L"Audio/p.wav");
  const std::wstring q = world.In(L"Audio/q.wav");
  OperationsWorld::Write(p, "private p\n");
  OperationsWorld::Write(q, "private q\n");
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring b = world.In(L"Audio/b.wav");
  const std::wstring taken = world.In(L"Audio/taken.wav");
  const std::wstring newB = world.In(L"Audio/new b.wav");
  const std::wstring newQ = world.In(L"Audio/new q.wav");
  const Lines output =
      world.Host(L"perform 11 " + Q(p) + L" " + Q(a) + L" " + Q(b) + L" " + Q(q) + L" --targets " + Q(taken) +
                 L" " + Q(taken) + L" " + Q(newB) + L" " + Q(newQ));
  ASSERT_EQ(output.size(), 9u);
  EXPECT_EQ(output[0], L"log: begin");
  // `p` is private, so the failure is the system's own, and its text must match the one that
  // `ExistingFileError` gets from a like move.
  EXPECT_EQ(output[1], L"log: Failed to move private file " + p + L". Error " + ExistingFileError());
  EXPECT_NE(output[2].find(taken), std::wstring::npos) << "the client's answer: " << output[2];
  EXPECT_NE(output[3].find(b), std::wstring::npos) << "the client's answer: " << output[3];
  // Only pairs that really moved are listed and counted, so 4 requested pairs end as `count=2`.
  // The failed ones show up in the log alone.
  EXPECT_EQ(Lines(output.begin() + 4, output.end()),
            (Lines{L"log: Successfully moved private file " + q + L" to " + newQ, L"log: end 1",
                   L"pair: " + b + L" -> " + newB, L"pair: " + q + L" -> " + newQ,
                   L"result: perform 11 count=2 code=0"}));
  // The move of `a` is sent although `taken` exists, so for a controlled file the client is the
  // one to refuse. The private `p` and `q` cause a status query and nothing more.
  EXPECT_EQ(world.TakeTranscript(),
            (Lines{StatusOf + Q(p), StatusOf + Q(a), L"move " + Q(a) + L" " + Q(taken), StatusOf + Q(b),
                   L"move " + Q(b) + L" " + Q(newB), StatusOf + Q(q)}));
  EXPECT_EQ(OperationsWorld::Read(p), "private p\n");
  // `revision 1` is what `Commit` writes by default, so this content proves that neither `p` nor
  // `a` replaced the file.
  EXPECT_EQ(OperationsWorld::Read(taken), "revision 1\n") << "nothing was moved over the existing file";
  EXPECT_EQ(OperationsWorld::Read(newQ), "private q\n");
}

TEST_F(MoveRename, TargetsTooLongForThePathBufferMoveNoFile) {
  // A controlled and a private file; only the second target is too long, and still neither moves.
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(p, "private\n");
  const std::wstring fits = world.In(L"Audio/b.wav");
  std::wstring tooLong = world.In(L"Audio") + platform::PathSeparatorText;
  // The size is read before the text is appended, so the name is padded to make exactly 260
  // characters with `.wav`, one more than fits.
  tooLong += std::wstring(260 - tooLong.size() - 4, L'n') + L".wav";
  ASSERT_EQ(tooLong.size(), 260u);
  // Both operations have to refuse in the same way. The second round can reuse the files because
  // the first must have left them in place.
  for (const wchar_t* id : {L"10", L"11"}) {
    EXPECT_EQ(world.Host(L"perform " + std::wstring(id) + L" " + Q(a) + L" " + Q(p) + L" --targets " +
                         Q(fits) + L" " + Q(tooLong)),
              (Lines{L"log: begin",
                     L"log: Error: The destination path is longer than 259 characters (" + tooLong + L").",
                     L"log: end 1", L"result: perform " + std::wstring(id) + L" null"}));
  }
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(a));
  EXPECT_EQ(OperationsWorld::Read(p), "private\n");
  EXPECT_FALSE(OperationsWorld::Exists(fits));
}

// The source lies outside the workspace, so the status query can't report on it. The file must
// then not be taken for private and moved on disk; the move goes to the client, which refuses it.
TEST_F(MoveRename, MoveWhoseStatusQueryFailsIsSentAsControlled) {
  const std::wstring outside = world.Scratch(L"outside.wav");
  OperationsWorld::Write(outside, "outside\n");
  const std::wstring target = world.In(L"Audio/inside.wav");
  const Lines output = world.Host(L"perform move-no-ui " + Q(outside) + L" --targets " + Q(target));
  ASSERT_EQ(output.size(), 4u);
  EXPECT_NE(output[1].find(outside), std::wstring::npos) << "the client's answer: " << output[1];
  // `count=0` says that the operation ran and moved nothing, whereas `null` in the other tests
  // says that it was refused before it started.
  EXPECT_EQ(output[3], L"result: perform 10 count=0 code=0");
  EXPECT_EQ(world.TakeTranscript(), (Lines{StatusOf + Q(outside), L"move " + Q(outside) + L" " + Q(target)}));
  EXPECT_TRUE(OperationsWorld::Exists(outside));
}

// Adds the rename dialog to the fixture. The skip in `SetUp` keeps the test body from running
// where no dialog can be shown, so a missing display doesn't count as a failure.
class Rename : public MoveRename {
protected:
  void SetUp() override {
    if (!DialogsCanRun()) {
      GTEST_SKIP() << "no display to show dialogs on";
    }
  }
  // Renames `file` by typing `name` into the rename dialog and pressing OK.
  Lines RenameTo(const std::wstring& file, const std::wstring& name) {
    // The typing and the button press are queued first, as the dialog only opens during `perform
    // rename`. `dialog-show` adds the lines that describe the dialog as it opened. 2012 names both
    // the dialog's template and its name field; 2013 is the field with the folder.
    return world.Host(L"dialog-show\ndialog-type 2012 " + Q(name) + L"\ndialog-press 1\nperform rename " +
                      Q(file));
  }
};

TEST_F(Rename, PrivateFileMovesOnDisk) {
  const std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(p, "private\n");
  const std::wstring renamed = world.In(L"Audio/renamed p.wav");
  const Lines output = RenameTo(p, L"renamed p.wav");
  // What the dialog offered before the user typed.
  const Lines offered(output.begin(),
                      std::find(output.begin(), output.end(), L"dialog: template=2012 result=1"));
  EXPECT_EQ(ControlText(offered, 2012), L"p.wav");
  EXPECT_EQ(ControlText(offered, 2013), world.In(L"Audio") + platform::PathSeparatorText);
  EXPECT_EQ(WithoutControlLines(output),
            (Lines{L"dialog: template=2012 showing", L"dialog: template=2012 result=1", L"log: begin",
                   L"log: Successfully moved private file " + p + L" to " + renamed, L"log: end 1",
                   L"pair: " + p + L" -> " + renamed, L"result: perform 5 count=1 code=0"}));
  // A status query without a `move` after it: the client was asked about the file but had no part
  // in moving it.
  EXPECT_EQ(world.TakeTranscript(), Lines{StatusOf + Q(p)});
  EXPECT_EQ(OperationsWorld::Read(renamed), "private\n");
  EXPECT_FALSE(OperationsWorld::Exists(p));
}

TEST_F(Rename, ControlledFileMovesThroughTheClient) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring renamed = world.In(L"Audio/b.wav");
  const Lines output = WithoutControlLines(RenameTo(a, L"b.wav"));
  // Seven lines: dialog shown, dialog result, begin, the client's line, end, one pair and the
  // result.
  ASSERT_EQ(output.size(), 7u) << testing::PrintToString(output);
  EXPECT_NE(output[3].find(a), std::wstring::npos) << "the client's first line: " << output[3];
  EXPECT_EQ(Lines(output.begin() + 4, output.end()),
            (Lines{L"log: end 1", L"pair: " + a + L" -> " + renamed, L"result: perform 5 count=1 code=0"}));
  EXPECT_EQ(world.TakeTranscript(), (Lines{StatusOf + Q(a), L"move " + Q(a) + L" " + Q(renamed)}));
  EXPECT_TRUE(OperationsWorld::Exists(renamed));
}

TEST_F(Rename, ANameWithADoubleQuoteReachesTheClientAsOneArgument) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring renamed = world.In(L"Audio/say \"hi\".wav");
  const Lines output = WithoutControlLines(RenameTo(a, L"say \"hi\".wav"));
  // The expected argument is written out by hand, so the doubling is visible: `say "hi".wav` has
  // to arrive as `say ""hi"".wav` within one pair of outer quotes. A single inner quote would end
  // the argument early.
  EXPECT_EQ(
      world.TakeTranscript(),
      (Lines{StatusOf + Q(a), L"move " + Q(a) + L" \"" + world.In(L"Audio/say \"\"hi\"\".wav") + L"\""}));
  // Windows allows no double quote in a file name, so a successful rename can be expected only
  // where the separator is `/`.
  if (platform::PathSeparator == L'/') {
    EXPECT_EQ(output.back(), L"result: perform 5 count=1 code=0");
    EXPECT_TRUE(OperationsWorld::Exists(renamed));
  }
  // Holds on both systems: exactly one of the two names exists, so the file is neither lost nor
  // doubled.
  EXPECT_TRUE(OperationsWorld::Exists(a) != OperationsWorld::Exists(renamed));
}

TEST_F(Rename, ANameWithALineBreakIsRefusedAndNothingIsSent) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  // The script replaces `${CRLF}` with a real line break, a variable that `OperationsWorld` sets,
  // because a break written directly would end the script line.
  const Lines output = WithoutControlLines(RenameTo(a, L"b${CRLF}c.wav"));
  if (output.size() == 6 && output[3] == L"log: end 1") {
    GTEST_SKIP() << "this system's name field drops the line break";
  }
  // The message shows the break as `<CR><LF>`, which keeps the log entry on one line. The name is
  // refused before the status query, so the transcript stays empty.
  EXPECT_EQ(output,
            (Lines{L"dialog: template=2012 showing", L"dialog: template=2012 result=1", L"log: begin",
                   L"log: Error: The new name \"b<CR><LF>c.wav\" holds a line break or NUL character and "
                   L"can't be used.",
                   L"log: end 1", L"result: perform 5 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(a));
}

TEST_F(Rename, ANewPathTooLongForThePathBufferIsRefusedBeforeTheFileMoves) {
  std::wstring folder = world.In(L"Audio") + platform::PathSeparatorText;
  // The folder is padded to 250 characters. The old path then has 250 + 1 + 5 = 256 and fits,
  // while the new one has 250 + 1 + 20 = 271, so only the new name can cause the refusal.
  folder += std::wstring(250 - folder.size(), L'd');
  const std::wstring p = folder + platform::PathSeparatorText + L"p.wav";
  OperationsWorld::MakeDirectory(folder);
  OperationsWorld::Write(p, "private\n");
  const std::wstring name = L"a name of twelve.wav";
  const std::wstring renamed = folder + platform::PathSeparatorText + name;
  ASSERT_GT(renamed.size(), 259u);
  EXPECT_EQ(WithoutControlLines(RenameTo(p, name)),
            (Lines{L"dialog: template=2012 showing", L"dialog: template=2012 result=1", L"log: begin",
                   L"log: Error: The destination path is longer than 259 characters (" + renamed + L").",
                   L"log: end 1", L"result: perform 5 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_EQ(OperationsWorld::Read(p), "private\n");
  EXPECT_FALSE(OperationsWorld::Exists(renamed));
}

TEST_F(Rename, CancelledDialogOrSeveralFilesDoNothing) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  EXPECT_EQ(
      WithoutControlLines(world.Host(L"dialog-type 2012 x.wav\ndialog-press 2\nperform rename " + Q(a))),
      (Lines{L"dialog: template=2012 result=2", L"result: perform 5 null"}));
  EXPECT_EQ(world.Host(L"perform rename " + Q(a) + L" " + Q(world.In(L"Audio/b.wav"))),
            Lines{L"result: perform 5 null"});
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

} // namespace
} // namespace opstest

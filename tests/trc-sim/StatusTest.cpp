// Status codes of states made by real actions on a real workspace.
#include "SimFixture.h"

#include "Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using simtest::Quote;
using simtest::SimWorld;
using simtest::SoundName;

constexpr std::string_view MetaFolder = ".trcsim";

// The starting state of each test here. Four commits make four changesets, which the "cs:4"
// expectation below relies on, and the content of b.txt is six bytes long, which the same-size
// edit relies on.
void Committed(const SimWorld& w) {
  w.Commit(w.ws1, "Audio/a.wav", "riff a");
  w.Commit(w.ws1, "Audio/b.txt", "text b");
  w.Commit(w.ws1, SoundName, "sound");
  w.Commit(w.ws1, "Docs/Deep/x.txt", "deep x");
}

// Moves a file without telling the simulator, unlike its move command; a failure throws and so
// fails the test.
void Rename(const std::string& from, const std::string& to) {
  std::filesystem::rename(trcsim::PathFromUtf8(from), trcsim::PathFromUtf8(to));
}

// The simulator's settings files that a case writes go into this folder of the first workspace.
std::string Meta(const SimWorld& w, std::string_view file) {
  return simtest::Join(w.ws1, std::string(MetaFolder) + "/" + std::string(file));
}

// Each row prepares a change, then names one path and the whole status field expected for it. An
// empty field means that status prints no line for the path, as for an unchanged file.
TEST(Status, CodesOfRealActions) {
  struct Case {
    const char* name;
    std::function<void(const SimWorld&)> act;
    std::string path;
    std::string codes;
  };
  const auto run = [](const SimWorld& w, const std::string& line) {
    EXPECT_EQ(w.Run(w.ws1, line).code, 0) << line;
  };
  // Paths are quoted because the workspace folder and several file names contain blanks, which
  // would otherwise cut the command line apart.
  const auto at = [](const SimWorld& w, std::string_view relative) { return Quote(w.In(w.ws1, relative)); };
  const Case cases[] = {
      {"clean", [](const SimWorld&) {}, "Audio/b.txt", ""},
      {"edited", [](const SimWorld& w) { simtest::WriteText(w.In(w.ws1, "Audio/b.txt"), "edited, longer"); },
       "Audio/b.txt", "CH"},
      {"edited, same size",
       [](const SimWorld& w) { simtest::WriteText(w.In(w.ws1, "Audio/b.txt"), "text c"); }, "Audio/b.txt",
       "CH"},
      {"checked out", [&](const SimWorld& w) { run(w, "checkout " + at(w, "Audio/b.txt")); }, "Audio/b.txt",
       "CO"},
      {"checked out and edited",
       [&](const SimWorld& w) {
         // The name with blanks and non-ASCII letters passes through the command line here. The
         // two states are reported together in one field, with the checkout first.
         run(w, "checkout " + at(w, SoundName));
         simtest::WriteText(w.In(w.ws1, SoundName), "new sound");
       },
       std::string(SoundName), "CO CH"},
      {"private", [](const SimWorld& w) { simtest::WriteText(w.In(w.ws1, "Audio/new \xC3\xA9.wav"), "n"); },
       "Audio/new \xC3\xA9.wav", "PR"},
      {"added",
       [&](const SimWorld& w) {
         // WriteText creates the folder on disk, but only the file is named in the add.
         simtest::WriteText(w.In(w.ws1, "New dir/n.wav"), "n");
         run(w, "add " + at(w, "New dir/n.wav"));
       },
       "New dir/n.wav", "AD"},
      {"added parent",
       [&](const SimWorld& w) {
         // The same action as in the row above, but the question is about the folder: adding a
         // file must add its new parent as well.
         simtest::WriteText(w.In(w.ws1, "New dir/n.wav"), "n");
         run(w, "add " + at(w, "New dir/n.wav"));
       },
       "New dir", "AD"},
      {"deleted on disk",
       [](const SimWorld& w) { std::filesystem::remove(trcsim::PathFromUtf8(w.In(w.ws1, "Audio/b.txt"))); },
       "Audio/b.txt", "LD"},
      {"removed", [&](const SimWorld& w) { run(w, "remove controlled " + at(w, "Audio/b.txt")); },
       "Audio/b.txt", "DE"},
      {"moved",
       [&](const SimWorld& w) {
         // The new path is looked up; CodesOf finds it in the last field of the move's line.
         run(w, "move " + at(w, SoundName) + " " + at(w, "Audio/moved \xC3\xA9.wav"));
       },
       "Audio/moved \xC3\xA9.wav", "MV"},
      {"moved on disk",
       [](const SimWorld& w) { Rename(w.In(w.ws1, "Audio/b.txt"), w.In(w.ws1, "Docs/b2.txt")); },
       "Docs/b2.txt", "LM"},
      {"ignored",
       [](const SimWorld& w) {
         // Without the pattern this new file would be private, like the one in the "private" row.
         // The first line of the settings file is a comment and must not disturb the pattern.
         simtest::WriteText(Meta(w, "ignore.conf"), "# build output\n*.tmp\n");
         simtest::WriteText(w.In(w.ws1, "Audio/x.tmp"), "t");
       },
       "Audio/x.tmp", "IG"},
      {"cloaked", [](const SimWorld& w) { simtest::WriteText(Meta(w, "cloaked.conf"), "/Docs\n"); },
       "Docs/Deep/x.txt", "CL"},
      {"hidden change",
       [](const SimWorld& w) {
         // This is the edit of the "edited" row, which gives CH there; the pattern alone turns it
         // into HC.
         simtest::WriteText(Meta(w, "hidden_changes.conf"), "*.txt\n");
         simtest::WriteText(w.In(w.ws1, "Audio/b.txt"), "edited, longer");
       },
       "Audio/b.txt", "HC"},
      {"directory with changes",
       [](const SimWorld& w) { simtest::WriteText(w.In(w.ws1, "Docs/Deep/x.txt"), "edited x"); }, "Docs",
       "DC"},
      {"copied (merge flag)",
       [](const SimWorld& w) {
         // The flag is set through Setup, not through a client command, and its arguments are
         // separate, so the path goes in without quotes.
         EXPECT_EQ(w.Setup({"setflag", w.In(w.ws1, "Audio/a.wav"), "CP"}).code, 0);
       },
       "Audio/a.wav", "CP"},
      {"replaced (merge flag)",
       [](const SimWorld& w) {
         EXPECT_EQ(w.Setup({"setflag", w.In(w.ws1, "Audio/a.wav"), "RP"}).code, 0);
       },
       "Audio/a.wav", "RP"},
  };
  for (const auto& c : cases) {
    // A new world for each row keeps one row's changes and settings files out of the next.
    // EXPECT_EQ lets the remaining rows run after a failure, and the name tells which one failed.
    SimWorld w;
    Committed(w);
    c.act(w);
    EXPECT_EQ(w.CodesOf(w.ws1, c.path), c.codes) << c.name;
  }
}

TEST(Status, LinesCarryFourFieldsAndHonourTheRoot) {
  SimWorld w;
  Committed(w);
  // One change under Docs and one under Audio, so that a status of either root can show that it
  // leaves the other out.
  simtest::WriteText(w.In(w.ws1, "Docs/Deep/x.txt"), "edited x");
  ASSERT_EQ(
      w.Run(w.ws1, "move " + Quote(w.In(w.ws1, "Audio/a.wav")) + " " + Quote(w.In(w.ws1, "Audio/c.wav")))
          .code,
      0);
  const std::string status = "status --noheader --machinereadable --fieldseparator=\"#~#~#\" ";

  const auto audio = w.Run(w.ws1, status + Quote(w.In(w.ws1, "Audio")));
  ASSERT_EQ(audio.code, 0);
  ASSERT_EQ(audio.lines.size(), 2u); // the directory with changes and the move; nothing of Docs
  // The directory has no second path, so its fourth field is empty and the line ends with the
  // separator.
  EXPECT_EQ(audio.lines[0], "DC#~#~#" + w.In(w.ws1, "Audio") + "#~#~#2#~#~#");
  // Seven characters are the two-letter code and the five-character separator.
  EXPECT_EQ(audio.lines[1].substr(0, 7), "MV#~#~#");
  EXPECT_NE(audio.lines[1].find("#~#~#" + w.In(w.ws1, "Audio/a.wav") + "#~#~#"), std::string::npos);
  // The line must end with the new path, while the old one stands between separators further left.
  EXPECT_EQ(audio.lines[1].substr(audio.lines[1].size() - w.In(w.ws1, "Audio/c.wav").size()),
            w.In(w.ws1, "Audio/c.wav"));

  // With a file as the root, only that file is reported, without its parent directories.
  const auto one = w.Run(w.ws1, status + Quote(w.In(w.ws1, "Docs/Deep/x.txt")));
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(one.lines[0].substr(0, 7), "CH#~#~#");

  const auto clean = w.Run(w.ws1, status + Quote(w.In(w.ws1, SoundName)));
  EXPECT_EQ(clean.code, 0);
  EXPECT_TRUE(clean.lines.empty());

  // Naming one kind leaves the others out: the edit and the move are still there, but the
  // workspace has no private file.
  const auto onlyPrivate = w.Run(w.ws1, "status --noheader --machinereadable --private " + Quote(w.ws1));
  EXPECT_TRUE(onlyPrivate.lines.empty());

  // The world's folder contains the workspaces but belongs to neither, so status must fail.
  const auto outside = w.Run(w.ws1, status + Quote(w.folder));
  EXPECT_NE(outside.code, 0);
}

TEST(Status, ChangesetLineTellsAPartialWorkspace) {
  SimWorld w;
  Committed(w);
  const std::string partial = simtest::Join(w.folder, "partial ws");
  ASSERT_EQ(w.Setup({"workspace", "create", partial, w.repository, "--partial", "--user=carol"}).code, 0);

  // rfind with position 0 tests how the line begins, so whatever follows the number does not
  // matter.
  const auto normal = w.Run(w.ws1, "status --cset");
  ASSERT_EQ(normal.lines.size(), 1u);
  EXPECT_EQ(normal.lines[0].rfind("cs:4", 0), 0u) << normal.lines[0];
  // A partial workspace answers -1 in place of a changeset number, even though, as the last check
  // shows, its files are there.
  const auto fresh = w.Run(partial, "status --cset");
  ASSERT_EQ(fresh.lines.size(), 1u);
  EXPECT_EQ(fresh.lines[0].rfind("cs:-1", 0), 0u) << fresh.lines[0];
  EXPECT_TRUE(simtest::Exists(w.In(partial, SoundName))); // a new workspace holds the newest changeset
}

} // namespace

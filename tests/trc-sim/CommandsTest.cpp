// The client's commands with their real effects, across two workspaces of one repository.
#include "SimFixture.h"

#include "Store.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using simtest::Quote;
using simtest::Reply;
using simtest::SimWorld;
using simtest::SoundName;

// The five-character separator keeps fields apart even when they hold blanks, as the workspace
// name "ws one" does.
const std::string LockList = "lock list --machinereadable --fieldseparator=\"#~#~#\"";

// Ends each line with a line break, so one find can search the whole answer and a failure message
// can show all of it.
std::string Joined(const Reply& reply) {
  std::string text;
  for (const auto& line : reply.lines)
    text += line + "\n";
  return text;
}

// Follows one lock through its life: ws1 takes it by checkout, ws2 sees it and is refused, the
// checkin in ws1 releases it, and ws2 takes it after an update.
TEST(Commands, LockIsSeenFromTheSecondWorkspace) {
  SimWorld w;
  w.Commit(w.ws1, SoundName, "take 1");
  w.Commit(w.ws1, "Docs/notes.txt", "not lockable");
  // ws2 has to hold the sound file before it tries the checkout, so that the refusal below comes
  // from the lock and not from a missing item.
  ASSERT_EQ(w.Run(w.ws2, "update " + Quote(w.ws2) + " --dontmerge --ignorechanges").code, 0);
  const std::string mine = Quote(w.In(w.ws1, SoundName));
  const std::string theirs = Quote(w.In(w.ws2, SoundName));

  ASSERT_EQ(w.Run(w.ws1, "checkout " + mine + " " + Quote(w.In(w.ws1, "Docs/notes.txt"))).code, 0);
  const Reply locks = w.Run(w.ws2, LockList);
  ASSERT_EQ(locks.lines.size(), 1u); // only the lockable file is locked
  // The first field is cut off by starting at the first separator. What remains must match
  // exactly: owner, workspace name, and the path from the repository root with its leading slash.
  EXPECT_EQ(locks.lines[0].substr(locks.lines[0].find("#~#~#")),
            "#~#~#alice#~#~#ws one#~#~#/" + std::string(SoundName));

  const Reply refused = w.Run(w.ws2, "checkout" + std::string(" ") + theirs);
  EXPECT_NE(refused.code, 0);
  ASSERT_FALSE(refused.lines.empty());
  EXPECT_NE(refused.lines[0].find("locked by alice"), std::string::npos) << refused.lines[0];
  // A refused checkout must leave nothing behind, so the file has no status code in ws2.
  EXPECT_EQ(w.CodesOf(w.ws2, SoundName), "");

  simtest::WriteText(w.In(w.ws1, SoundName), "take 2");
  ASSERT_EQ(w.Run(w.ws1, "checkin --all --private " + mine).code, 0);
  EXPECT_TRUE(w.Run(w.ws2, LockList).lines.empty());
  // The lock list is already empty here, so this refusal has another cause: ws2 still holds "take
  // 1" while the repository holds "take 2".
  EXPECT_NE(w.Run(w.ws2, "checkout " + theirs).code, 0); // not at the newest revision yet
  const Reply update = w.Run(w.ws2, "update " + Quote(w.ws2) + " --dontmerge --ignorechanges");
  EXPECT_NE(Joined(update).find("Updated " + w.In(w.ws2, SoundName)), std::string::npos) << Joined(update);
  EXPECT_EQ(simtest::ReadText(w.In(w.ws2, SoundName)), "take 2");
  EXPECT_EQ(w.Run(w.ws2, "checkout " + theirs).code, 0);
  // Read from ws1, the lock now names bob, the user of ws2. at(0) throws on an empty list, so a
  // missing lock fails the test instead of reading past the end.
  EXPECT_NE(w.Run(w.ws1, LockList).lines.at(0).find("#~#~#bob#~#~#"), std::string::npos);
}

// The locks live with the repository: a lock list asks it alone and reads none of the workspace's
// items, as a real client asks its server, so it answers even when those cannot be read.
TEST(Commands, LockListReadsTheRepositoryNotTheWorkspaceItems) {
  SimWorld w;
  w.Commit(w.ws1, SoundName, "take 1");
  ASSERT_EQ(w.Run(w.ws1, "checkout " + Quote(w.In(w.ws1, SoundName))).code, 0);
  const std::filesystem::path items = trcsim::PathFromUtf8(w.ws2) / trcsim::MetadataFolder / "items.txt";
  // += appends to the last path element without a slash, giving "items.txt away" in the same
  // folder. With /= the target would lie below a folder named items.txt.
  std::filesystem::path away = items;
  away += " away";
  std::filesystem::rename(items, away);

  // This is the control: it proves that the missing file does break a command that reads items.
  // Without it, the lock list could succeed merely because the rename had no effect.
  EXPECT_NE(w.Run(w.ws2, "status " + Quote(w.ws2)).code, 0);
  const Reply locks = w.Run(w.ws2, LockList);
  ASSERT_EQ(locks.code, 0);
  ASSERT_EQ(locks.lines.size(), 1u);
  EXPECT_NE(locks.lines[0].find("#~#~#alice#~#~#ws one#~#~#/" + std::string(SoundName)), std::string::npos);
  std::filesystem::rename(away, items);
}

TEST(Commands, CheckinCommentRoundTripsThroughHistory) {
  SimWorld w;
  w.Commit(w.ws1, "a.txt", "one");
  const std::string file = Quote(w.In(w.ws1, "a.txt"));
  simtest::WriteText(w.In(w.ws1, "a.txt"), "two");
  // The comment: say "hi" \ C:\WS\ then a line break and a CR.
  ASSERT_EQ(
      w.Run(w.ws1, "checkin --all --private " + file + " -c=\"say \"\"hi\"\" \\\\ C:\\\\WS\\\\\\nnext\\r\"")
          .code,
      0);
  const Reply history = w.Run(w.ws1, "history --format=\"{0} cs:{1} User:{5} '{4}'\" " + file);
  ASSERT_EQ(history.code, 0);
  // Two revisions give two entries, oldest first. The second comment contains a bare line break,
  // yet its entry must still count as one line of the reply.
  ASSERT_EQ(history.lines.size(), 2u);
  EXPECT_EQ(history.lines[0], "2 cs:1 User:alice 'setup'");
  EXPECT_EQ(history.lines[1], "3 cs:2 User:alice 'say \"hi\" \\ C:\\WS\\\nnext\r'");
}

TEST(Commands, GetfileAndUndoUseTheRepositoryContent) {
  SimWorld w;
  w.Commit(w.ws1, SoundName, "stored");
  const std::string file = Quote(w.In(w.ws1, SoundName));
  ASSERT_EQ(w.Run(w.ws1, "checkout " + file).code, 0);
  simtest::WriteText(w.In(w.ws1, SoundName), "edited on disk");
  // The blank in the name means that the --file value works only when quoted. The file is created
  // empty first, so getfile has to replace the content of an existing file.
  const std::string target = simtest::Join(w.folder, "diff 1.tmp");
  simtest::WriteText(target, "");
  ASSERT_EQ(w.Run(w.ws1, "getfile " + file + " --file=" + Quote(target)).code, 0);
  EXPECT_EQ(simtest::ReadText(target), "stored");

  // The two blanks after -r belong to the command text under test; a run of blanks separates
  // arguments just as one blank does.
  ASSERT_EQ(w.Run(w.ws1, "undo -r  " + file).code, 0);
  EXPECT_EQ(simtest::ReadText(w.In(w.ws1, SoundName)), "stored");
  EXPECT_EQ(w.CodesOf(w.ws1, SoundName), "");
  // Undo has to give back the lock that the checkout took, not only the content.
  EXPECT_TRUE(w.Run(w.ws1, LockList).lines.empty());
}

TEST(Commands, UndoRevertsEveryKindOfChange) {
  SimWorld w;
  w.Commit(w.ws1, "Audio/a.txt", "a");
  w.Commit(w.ws1, "Audio/b.txt", "b");
  w.Commit(w.ws1, "Audio/c.txt", "c");
  // Captures the world by reference and returns a path that is already quoted, ready to be put
  // into a command.
  const auto at = [&](std::string_view relative) { return Quote(w.In(w.ws1, relative)); };
  simtest::WriteText(w.In(w.ws1, "Audio/new.txt"), "n");
  ASSERT_EQ(w.Run(w.ws1, "add " + at("Audio/new.txt")).code, 0);
  ASSERT_EQ(w.Run(w.ws1, "remove controlled " + at("Audio/a.txt")).code, 0);
  ASSERT_EQ(w.Run(w.ws1, "move " + at("Audio/b.txt") + " " + at("Audio/b2.txt")).code, 0);
  simtest::WriteText(w.In(w.ws1, "Audio/c.txt"), "changed");
  // One recursive undo on the folder has to cover the added, removed, moved and edited files
  // together.
  ASSERT_EQ(w.Run(w.ws1, "undo -r  " + at("Audio")).code, 0);
  EXPECT_EQ(simtest::ReadText(w.In(w.ws1, "Audio/a.txt")), "a");
  EXPECT_EQ(simtest::ReadText(w.In(w.ws1, "Audio/b.txt")), "b");
  EXPECT_FALSE(simtest::Exists(w.In(w.ws1, "Audio/b2.txt")));
  EXPECT_EQ(simtest::ReadText(w.In(w.ws1, "Audio/c.txt")), "c");
  // Undoing an add withdraws the file from control but leaves it on disk, so it is private again.
  EXPECT_EQ(w.CodesOf(w.ws1, "Audio/new.txt"), "PR");
  // The folder itself still reports a change, because the private new.txt remains in it.
  EXPECT_EQ(w.CodesOf(w.ws1, "Audio"), "DC");
}

TEST(Commands, UpdateHonoursDontmergeAndPendingChanges) {
  SimWorld w;
  w.Commit(w.ws1, "a.txt", "a1");
  w.Commit(w.ws1, "b.txt", "b1");
  const std::string update = "update " + Quote(w.ws2);
  ASSERT_EQ(w.Run(w.ws2, update).code, 0);
  simtest::WriteText(w.In(w.ws1, "a.txt"), "a2");
  simtest::WriteText(w.In(w.ws1, "b.txt"), "b2");
  ASSERT_EQ(w.Run(w.ws1, "checkin --all " + Quote(w.ws1)).code, 0);
  // From here b.txt differs on both sides: "local b" in ws2 and "b2" in the repository. a.txt
  // changed only in the repository, so an update can simply replace it.
  simtest::WriteText(w.In(w.ws2, "b.txt"), "local b");
  // This checkout succeeds although ws2 still has the older b1. The lockable sound file in the
  // first test is refused in the same position.
  ASSERT_EQ(w.Run(w.ws2, "checkout " + Quote(w.In(w.ws2, "b.txt"))).code, 0);

  EXPECT_NE(w.Run(w.ws2, update).code, 0); // pending changes without --ignorechanges
  const Reply merged = w.Run(w.ws2, update + " --dontmerge --ignorechanges");
  // With --dontmerge a skipped file does not count as a failure: a.txt is updated, b.txt keeps its
  // local text, and the code is 0.
  EXPECT_EQ(merged.code, 0);
  EXPECT_NE(Joined(merged).find("Updated " + w.In(w.ws2, "a.txt")), std::string::npos) << Joined(merged);
  EXPECT_NE(Joined(merged).find("Skipped " + w.In(w.ws2, "b.txt")), std::string::npos) << Joined(merged);
  EXPECT_EQ(simtest::ReadText(w.In(w.ws2, "a.txt")), "a2");
  EXPECT_EQ(simtest::ReadText(w.In(w.ws2, "b.txt")), "local b");
  EXPECT_NE(w.Run(w.ws2, update + " --ignorechanges").code, 0); // a merge is needed and not done
}

TEST(Commands, PartialFormsOnlyInAPartialWorkspace) {
  SimWorld w;
  const std::string partial = simtest::Join(w.folder, "partial");
  ASSERT_EQ(w.Setup({"workspace", "create", partial, w.repository, "--partial"}).code, 0);
  simtest::WriteText(w.In(partial, "p.wav"), "p");
  simtest::WriteText(w.In(w.ws1, "n.wav"), "n");
  const std::string p = Quote(w.In(partial, "p.wav"));
  const std::string n = Quote(w.In(w.ws1, "n.wav"));

  // Each kind of workspace refuses the other's form of add: the plain one fails in the partial
  // workspace, and the partial one fails in the full workspace.
  EXPECT_NE(w.Run(partial, "add " + p).code, 0);
  EXPECT_NE(w.Run(w.ws1, "partial add " + n).code, 0);
  // The plain add was refused, so p.wav is still private here, and this one command has to bring
  // it under control and check it in.
  EXPECT_EQ(w.Run(partial, "partial checkin --all " + p + " -c=\"from partial\"").code, 0);
  EXPECT_EQ(w.Run(partial, "partial checkout " + p).code, 0);
  EXPECT_EQ(w.Run(partial, "partial undo -r  " + p).code, 0);
  EXPECT_EQ(w.Run(partial, "partial update " + Quote(partial)).code, 0);
  EXPECT_NE(w.Run(w.ws1, "partial update " + Quote(w.ws1)).code, 0);
  // Move is the exception: its plain form has to work in a partial workspace too.
  EXPECT_EQ(w.Run(partial, "move " + p + " " + Quote(w.In(partial, "q.wav"))).code, 0);
}

TEST(Commands, QueriesAndRemovals) {
  SimWorld w;
  w.Commit(w.ws1, "Audio/c.wav", "c");
  const Reply version = w.Run(w.ws1, "version");
  ASSERT_EQ(version.lines.size(), 1u);
  EXPECT_EQ(version.lines[0], trcsim::DefaultVersion);
  ASSERT_EQ(w.Setup({"set-version", w.ws1, "8.0.16.3875"}).code, 0);
  EXPECT_EQ(w.Run(w.ws1, "version").lines.at(0), "8.0.16.3875");

  // Asked from ws1 about a path in ws2, so the answer must follow from the argument and not from
  // the working directory. ws2 was never updated, so its Audio folder need not exist on disk.
  const Reply found = w.Run(w.ws1, "getworkspacefrompath " + Quote(w.In(w.ws2, "Audio")) + " --format={1}");
  EXPECT_EQ(found.code, 0);
  EXPECT_EQ(found.lines.at(0), w.ws2);
  EXPECT_NE(w.Run(w.ws1, "getworkspacefrompath " + Quote(w.folder) + " --format={1}").code, 0);

  EXPECT_EQ(w.Run(w.ws1, "checkconnection").code, 0);
  // Renaming the repository folder makes it unreachable. It has to be renamed back before the
  // removals below, which work on the repository's items again.
  std::filesystem::rename(trcsim::PathFromUtf8(w.repository), trcsim::PathFromUtf8(w.repository + " away"));
  const Reply lost = w.Run(w.ws1, "checkconnection");
  EXPECT_NE(lost.code, 0);
  EXPECT_FALSE(lost.lines.empty());
  std::filesystem::rename(trcsim::PathFromUtf8(w.repository + " away"), trcsim::PathFromUtf8(w.repository));

  simtest::WriteText(w.In(w.ws1, "Private dir/p.txt"), "p");
  const std::string privateDir = Quote(w.In(w.ws1, "Private dir"));
  EXPECT_NE(w.Run(w.ws1, "remove controlled " + privateDir).code, 0);
  const Reply removed = w.Run(w.ws1, "remove private --verbose " + privateDir);
  EXPECT_EQ(removed.code, 0);
  // The order is part of the check: the file comes before its folder, since a folder can go only
  // once it is empty.
  EXPECT_EQ(removed.lines, (std::vector<std::string>{"Removed " + w.In(w.ws1, "Private dir/p.txt"),
                                                     "Removed " + w.In(w.ws1, "Private dir")}));
  // The mirror of the refusal above: remove private must not touch a controlled file.
  EXPECT_NE(w.Run(w.ws1, "remove private --verbose " + Quote(w.In(w.ws1, "Audio/c.wav"))).code, 0);
  EXPECT_EQ(w.Run(w.ws1, "remove controlled " + Quote(w.In(w.ws1, "Audio/c.wav"))).lines.size(), 1u);
}

TEST(Commands, BadCommandsAnswerALineAndANonZeroCode) {
  SimWorld w;
  for (const std::string line :
       {"frobnicate", "", "status --nosuchoption", "add", "checkout \"unbalanced", "lock", "history",
        "getfile \"x\"", "move \"a\"", "partial frob", "_sleep x"}) {
    // One world serves all the bad lines. Each must fail with exactly one line of text, including
    // the empty command and those that merely lack an argument.
    const Reply reply = w.Run(w.ws1, line);
    EXPECT_NE(reply.code, 0) << line;
    EXPECT_EQ(reply.lines.size(), 1u) << line;
  }
}

} // namespace

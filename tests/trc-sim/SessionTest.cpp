// trc-sim started exactly as the plug-in starts its client: comm file, framing, a whole session.
#include "SessionSupport.h"

#include <gtest/gtest.h>

namespace {

using simtest::Ask;
using simtest::Exchange;
using simtest::Quote;
using simtest::SimProcess;
using simtest::SimWorld;
using simtest::SoundName;

// The trailing blank is needed: callers append the quoted path directly.
const std::string Status =
    "status --noheader --machinereadable --controlledchanged --changed --private --ignored "
    "--hiddenchanged --dirwithchanges --cloaked --fieldseparator=\"#~#~#\" ";

// The status field of the one line that a file's status prints, or "" for none.
std::string CodesOf(SimProcess& shell, const std::string& file) {
  // Everything before the first separator is the field, so a line that starts with CO CH#~#~#
  // gives "CO CH". A failed command or a second line is recorded without ending the test.
  const Exchange answer = Ask(shell, Status + Quote(file));
  EXPECT_EQ(answer.code, 0) << answer.raw;
  if (answer.lines.empty())
    return std::string();
  EXPECT_EQ(answer.lines.size(), 1u) << answer.raw;
  return answer.lines[0].substr(0, answer.lines[0].find("#~#~#"));
}

// One shell runs all the steps, and each builds on the state that the last one left: private,
// added, checked in, checked out, changed, checked in again, undone. Moving a step changes the
// codes expected after it.
TEST(Session, FullSessionAsThePluginRunsIt) {
  SimWorld w;
  SimProcess shell;
  ASSERT_TRUE(simtest::StartLikeThePlugin(shell, w.ws1, {}));
  const std::string file = w.In(w.ws1, SoundName);
  const std::string quoted = Quote(file);

  simtest::WriteText(file, "first take");
  EXPECT_EQ(CodesOf(shell, file), "PR");
  EXPECT_EQ(Ask(shell, "add " + quoted).code, 0);
  EXPECT_EQ(CodesOf(shell, file), "AD");
  EXPECT_EQ(Ask(shell, "checkin --all --private " + quoted + " -c=\"first take\"").code, 0);
  EXPECT_EQ(CodesOf(shell, file), "");

  EXPECT_EQ(Ask(shell, "checkout " + quoted).code, 0);
  EXPECT_EQ(CodesOf(shell, file), "CO");
  const Exchange locks = Ask(shell, "lock list --machinereadable --fieldseparator=\"#~#~#\"");
  ASSERT_EQ(locks.lines.size(), 1u) << locks.raw;
  // The separators on both sides make this match a whole field, not a part of a longer name.
  EXPECT_NE(locks.lines[0].find("#~#~#alice#~#~#"), std::string::npos) << locks.lines[0];
  // The separator is 5 characters long, so rfind + 5 is the start of the last field: the path from
  // the workspace root, with a leading slash.
  EXPECT_EQ(locks.lines[0].substr(locks.lines[0].rfind("#~#~#") + 5), "/" + std::string(SoundName));

  SimProcess other;
  ASSERT_TRUE(simtest::StartLikeThePlugin(other, w.ws2, {}));
  // The second workspace has to receive the file before its checkout can be refused for the lock
  // rather than for a missing file.
  EXPECT_EQ(Ask(other, "update " + Quote(w.ws2) + " --dontmerge --ignorechanges").code, 0);
  const Exchange refused = Ask(other, "checkout " + Quote(w.In(w.ws2, SoundName)));
  EXPECT_NE(refused.code, 0);
  ASSERT_FALSE(refused.lines.empty());
  EXPECT_NE(refused.lines[0].find("locked by alice"), std::string::npos) << refused.raw;

  simtest::WriteText(file, "second take, longer");
  EXPECT_EQ(CodesOf(shell, file), "CO CH");
  // The command carries second ""take"" inside quotes, which reaches the history below as second
  // "take".
  EXPECT_EQ(Ask(shell, "checkin --all --private " + quoted + " -c=\"second \"\"take\"\"\"").code, 0);
  const Exchange history = Ask(shell, "history --format=\"{0} cs:{1} User:{5} '{4}'\" " + quoted);
  ASSERT_EQ(history.code, 0);
  ASSERT_EQ(history.lines.size(), 2u) << history.raw;
  // The search starts at the blank before cs:, so the value printed for {0} is left open. The
  // order of the lines matters too: the oldest changeset comes first.
  EXPECT_NE(history.lines[0].find(" cs:1 User:alice 'first take'"), std::string::npos) << history.lines[0];
  EXPECT_NE(history.lines[1].find(" cs:2 User:alice 'second \"take\"'"), std::string::npos)
      << history.lines[1];

  EXPECT_EQ(Ask(shell, "checkout " + quoted).code, 0);
  // The workspace file now differs from the checked-in content, so the getfile below shows that it
  // delivers the repository's content and not the local one.
  simtest::WriteText(file, "third, unsaved");
  const std::string revision = simtest::Join(w.folder, "diff 1.tmp");
  // The target exists and is empty before the command runs, so getfile must write into an existing
  // file, here one with a blank in its name.
  simtest::WriteText(revision, "");
  EXPECT_EQ(Ask(shell, "getfile " + quoted + " --file=" + Quote(revision)).code, 0);
  EXPECT_EQ(simtest::ReadText(revision), "second take, longer");
  EXPECT_EQ(Ask(shell, "undo -r  " + quoted).code, 0);
  EXPECT_EQ(simtest::ReadText(file), "second take, longer");
  // The empty status shows that undo dropped the checkout as well as the change; otherwise CO
  // would remain.
  EXPECT_EQ(CodesOf(shell, file), "");

  shell.CloseInput();
  EXPECT_EQ(shell.WaitForExit(10000), 0); // the end of input ends the program
}

// A running shell keeps what it read of its workspace between commands; whatever changed the
// workspace's records in between (another client, the user editing a pattern file, a refused command
// of its own) the next command sees.
TEST(Session, EveryCommandSeesTheWorkspaceAsItsFilesHoldItNow) {
  SimWorld w;
  const std::string file = w.In(w.ws1, SoundName);
  const std::string other = w.In(w.ws1, "Audio/other.wav");
  const std::string ignore = w.In(w.ws1, ".trcsim/ignore.conf");
  simtest::WriteText(file, "first take");
  SimProcess shell;
  SimProcess second;
  ASSERT_TRUE(simtest::StartLikeThePlugin(shell, w.ws1, {}));
  // Both shells run in the same workspace, so what one of them records must show up in the answers
  // of the other.
  ASSERT_TRUE(simtest::StartLikeThePlugin(second, w.ws1, {}));

  EXPECT_EQ(CodesOf(shell, file), "PR");
  EXPECT_EQ(Ask(second, "add " + Quote(file)).code, 0);
  EXPECT_EQ(CodesOf(shell, file), "AD");
  // After this the right answer is PR once more. A shell that still held the AD it had just read
  // would fail the next check.
  EXPECT_EQ(Ask(second, "undo " + Quote(file)).code, 0); // the records as they were at first
  EXPECT_EQ(CodesOf(shell, file), "PR");

  simtest::WriteText(ignore, "*.wav\n");
  EXPECT_EQ(CodesOf(shell, file), "IG");
  // Both patterns make a file of 6 bytes, so a shell that compared only the size would go on
  // answering IG.
  simtest::WriteText(ignore, "*.tmp\n"); // as long as before
  EXPECT_EQ(CodesOf(shell, file), "PR");

  // A checkout is all or nothing: refused for the file the teammate holds, it marks neither.
  simtest::WriteText(other, "other take");
  EXPECT_EQ(Ask(shell, "checkin --all --private " + Quote(file) + " " + Quote(other) + " -c=\"takes\"").code,
            0);
  // These two commands go through the fixture instead of a shell. The update comes first, so that
  // the second workspace has the file it then checks out.
  EXPECT_EQ(w.Run(w.ws2, "update " + Quote(w.ws2) + " --dontmerge --ignorechanges").code, 0);
  EXPECT_EQ(w.Run(w.ws2, "checkout " + Quote(w.In(w.ws2, SoundName))).code, 0);
  // The free file is named first and the locked one second, so a checkout that marked files as it
  // went would already have marked the free one when it met the lock.
  EXPECT_NE(Ask(shell, "checkout " + Quote(other) + " " + Quote(file)).code, 0);
  EXPECT_EQ(CodesOf(shell, other), "");
  // Asking the second shell too shows that the refused checkout left nothing in the records on
  // disk, not just nothing in the memory of the first shell.
  EXPECT_EQ(CodesOf(second, other), "");
}

// Checks the exact bytes of each answer. All cases share one shell, so bytes left unread by one
// case would turn up at the start of the next answer.
TEST(Session, Framing) {
  SimWorld w;
  SimProcess shell;
  ASSERT_TRUE(simtest::StartLikeThePlugin(shell, w.ws1, {}));
  struct Case {
    std::string sent;
    std::string answer;
  };
  // Several _raw and _chunks answers have no complete marker line, so Ask could not tell where
  // they end. The column in the unbalanced case counts from 1: in add "unbalanced the quote is the
  // fifth character.
  const Case cases[] = {
      {"version\n",
       std::string(trcsim::DefaultVersion) + "\r\nCommandResult 0\r\n"}, // a bare LF is a line end too
      {"\r\n", "Empty command line.\r\nCommandResult 1\r\n"},
      {"add \"unbalanced\r\n",
       "Unbalanced double quote in the argument that starts at column 5.\r\nCommandResult 1\r\n"},
      {"_raw \"a\\r\\n\\r\\nb\\xC3\\xA9\"\r\n", "a\r\n\r\nb\xC3\xA9"},
      {"_sleep 0\r\n", "CommandResult 0\r\n"},
      {"_chunks 5 \"x\" \"y\\r\\nCommandResult 3\"\r\n", "xy\r\nCommandResult 3"},
      {"_raw \"\\r\\n\"\r\n", "\r\n"},
      {"nosuchcommand\r\n", "Unknown command 'nosuchcommand'.\r\nCommandResult 1\r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(shell.Write(c.sent));
    std::string got;
    // An answer may arrive in several pieces, so reading goes on until the expected length is
    // there. An empty read means that nothing came for 10 seconds; the comparison then shows what
    // is missing.
    while (got.size() < c.answer.size()) {
      const std::string some = shell.ReadSome(10000);
      if (some.empty())
        break;
      got += some;
    }
    EXPECT_EQ(got, c.answer) << c.sent;
  }
  // The sizes add up: 10000 lines of 98 characters, each with CR LF, are 1000000 bytes.
  const Exchange flood = Ask(shell, "_flood 1000000");
  EXPECT_EQ(flood.code, 0);
  EXPECT_EQ(flood.lines.size(), 10000u);
  EXPECT_EQ(flood.lines.back().size(), 98u);
  // Sent with Write because the program ends here instead of answering; its exit code is the
  // number given.
  ASSERT_TRUE(shell.Write("_exit 3\r\n"));
  EXPECT_EQ(shell.WaitForExit(10000), 3);
}

TEST(Session, CommFileWithBlanksAndTheWorkingDirectory) {
  SimWorld w;
  SimProcess shell;
  // The working directory is the workspace: commands without a path answer for it.
  ASSERT_TRUE(simtest::StartLikeThePlugin(shell, w.ws2, {}));
  const Exchange changeset = Ask(shell, "status --cset");
  ASSERT_EQ(changeset.lines.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests that the line begins with
  // cs:0.
  EXPECT_EQ(changeset.lines[0].rfind("cs:0", 0), 0u) << changeset.raw;
  // The test never creates this file: the workspace is found from the path alone.
  const Exchange where =
      Ask(shell, "getworkspacefrompath " + Quote(w.In(w.ws2, "Audio/x.wav")) + " --format={1}");
  EXPECT_EQ(where.lines, std::vector<std::string>{w.ws2});
}

} // namespace

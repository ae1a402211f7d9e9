// Add, checkin, checkout, update, undo, history and delete end-to-end: what the host sees and the exact
// command lines that reach the client.
#include <gtest/gtest.h>

#include "OperationsWorld.h"

namespace opstest {
namespace {

using Lines = std::vector<std::wstring>;

// Ends in a blank, because the tests append the quoted path directly. The transcript is compared
// as exact text, so the order of the options and the blanks between them count. The lock list
// below takes no path and ends without a blank.
const std::wstring StatusOf =
    L"status --noheader --machinereadable --controlledchanged --changed --private --ignored --hiddenchanged "
    L"--dirwithchanges --cloaked --fieldseparator=\"#~#~#\" ";
const std::wstring LockList = L"lock list --machinereadable --fieldseparator=\"#~#~#\"";

// Most tests here put an operation between FillCaches and a look at the transcript. TakeTranscript
// hands over the commands sent since the last call and starts afresh, so the order of the calls
// matters: take the operation's own commands first, then ask about the caches.
class FileOperations : public ::testing::Test {
protected:
  // Fills both caches: the status of the project root and the lock list; afterwards a single-file status
  // request sends nothing until the caches are emptied.
  void FillCaches() {
    (void)world.Host(L"missing " + Q(world.workspace()) + L"\nstatus " + Q(world.In(L"Audio/a.wav")));
    (void)world.TakeTranscript();
    (void)world.Host(L"status " + Q(world.In(L"Audio/a.wav")));
    // A fatal failure in a helper leaves only the helper. The test body runs on, with this message
    // as the hint to why its later cache checks fail.
    ASSERT_EQ(world.TakeTranscript(), Lines{}) << "the caches are not fresh";
  }
  // Whether the last operation emptied both caches: the next single-file status needs the lock list
  // and the file's own status again.
  bool CachesWereEmptied() {
    (void)world.TakeTranscript();
    (void)world.Host(L"status " + Q(world.In(L"Audio/a.wav")));
    // Both commands must appear, in this order. Had just one cache been emptied, a single line
    // would come back and the answer would be false. The first line of this method throws away
    // whatever transcript is pending, so a test must check its own commands before it calls this.
    return world.TakeTranscript() == Lines{LockList, StatusOf + Q(world.In(L"Audio/a.wav"))};
  }

  // GoogleTest builds a new fixture object for each test, so files, caches and transcript are not
  // shared between tests.
  OperationsWorld world;
};

// Id 12 is the delete that asks nothing; other tests call it "delete-no-ui". Files are handled one
// after the other in the order given, and the status of each one chooses between "remove private"
// and "remove controlled".
TEST_F(FileOperations, DeleteWithoutConfirmationRemovesPrivateAndControlledFiles) {
  world.Commit({L"Audio/a.wav"});
  OperationsWorld::Write(world.In(L"Audio/p.wav"), "private\n");
  FillCaches();
  const std::wstring p = world.In(L"Audio/p.wav");
  const std::wstring a = world.In(L"Audio/a.wav");
  EXPECT_EQ(world.Host(L"perform 12 " + Q(p) + L" " + Q(a)),
            (Lines{L"log: begin", L"log: Removed " + p, L"log: The item " + a + L" has been removed.",
                   L"log: end 1", L"pair: " + p + L" -> ", L"pair: " + a + L" -> ",
                   L"result: perform 12 count=2 code=0"}));
  // The status of each file is requested again although FillCaches has just stored it, so the
  // choice of the remove command rests on a fresh answer. The status of the second file is asked
  // only after the first has been removed.
  EXPECT_EQ(world.TakeTranscript(), (Lines{StatusOf + Q(p), L"remove private --verbose " + Q(p),
                                           StatusOf + Q(a), L"remove controlled " + Q(a)}));
  EXPECT_FALSE(OperationsWorld::Exists(p));
  EXPECT_FALSE(OperationsWorld::Exists(a));
  EXPECT_TRUE(CachesWereEmptied());
}

TEST_F(FileOperations, DeleteAsksFirstAndADeclineSendsNothing) {
  world.Commit({L"Audio/a.wav"});
  FillCaches();
  const std::wstring a = world.In(L"Audio/a.wav");
  // Stops right after "answer=" so that the tests can put the number between the two pieces:
  // question, then 7, then text gives the whole line.
  const std::wstring question = L"msgbox: caption=\"Delete confirmation\" style=4 answer=";
  const std::wstring text = L" text=\"Are you sure you want to delete the selected file(s)?\"";
  // The answer that goes ahead is 6, used further down. 7, 1 and 2 must each count as a decline,
  // so a check for 7 alone would not be enough.
  for (const wchar_t* answer : {L"7", L"1", L"2"}) {
    EXPECT_EQ(world.Host(L"answer msgbox " + std::wstring(answer) + L"\nperform delete " + Q(a)),
              (Lines{question + answer + text, L"result: perform 6 null"}));
  }
  // Taken once after the loop, so it covers the three declined attempts together.
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(a));
  (void)world.Host(L"status " + Q(a));
  EXPECT_EQ(world.TakeTranscript(), Lines{}) << "a declined delete leaves the caches as they were";

  const std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(p, "private\n");
  // The controlled file comes first this time, the reverse of the test above, so the result cannot
  // depend on one kind being handled before the other.
  EXPECT_EQ(world.Host(L"answer msgbox 6\nperform delete " + Q(a) + L" " + Q(p)),
            (Lines{question + L"6" + text, L"log: begin", L"log: The item " + a + L" has been removed.",
                   L"log: Removed " + p, L"log: end 1", L"pair: " + a + L" -> ", L"pair: " + p + L" -> ",
                   L"result: perform 6 count=2 code=0"}));
  EXPECT_EQ(world.TakeTranscript(), (Lines{StatusOf + Q(a), L"remove controlled " + Q(a), StatusOf + Q(p),
                                           L"remove private --verbose " + Q(p)}));
  EXPECT_FALSE(OperationsWorld::Exists(a));
  EXPECT_FALSE(OperationsWorld::Exists(p));
}

// A failure in the middle must not stop the loop. The missing file is not reported as private, so
// it takes the "remove controlled" path and the client refuses it. It gets no pair line and is not
// counted: three files give count=2, and the code stays 0.
TEST_F(FileOperations, DeleteOfThreeWhereTheSecondFailsReportsTheOtherTwo) {
  world.Commit({L"Audio/a.wav", L"Audio/c.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring gone = world.In(L"Audio/never there.wav");
  const std::wstring c = world.In(L"Audio/c.wav");
  const Lines output = world.Host(L"perform delete-no-ui " + Q(a) + L" " + Q(gone) + L" " + Q(c));
  // Begin, one line for each of the three files, end, two pairs and the result make eight. The
  // assertion also guards the fixed indexes below.
  ASSERT_EQ(output.size(), 8u);
  EXPECT_EQ(output[0], L"log: begin");
  EXPECT_EQ(output[1], L"log: The item " + a + L" has been removed.");
  EXPECT_NE(output[2].find(gone), std::wstring::npos) << "the client's line names the failed file";
  EXPECT_EQ(output[3], L"log: The item " + c + L" has been removed.");
  EXPECT_EQ(Lines(output.begin() + 4, output.end()),
            (Lines{L"log: end 1", L"pair: " + a + L" -> ", L"pair: " + c + L" -> ",
                   L"result: perform 12 count=2 code=0"}));
  // The failed file has its two commands in the transcript like the others, and the third file's
  // commands follow it.
  EXPECT_EQ(world.TakeTranscript(),
            (Lines{StatusOf + Q(a), L"remove controlled " + Q(a), StatusOf + Q(gone),
                   L"remove controlled " + Q(gone), StatusOf + Q(c), L"remove controlled " + Q(c)}));
}

// A change command always names its files: a client given none would act on its whole working folder.
// Every operation but Update refuses an empty list (or one of nulls only) whatever the user would have
// answered, sends nothing and changes nothing.
TEST_F(FileOperations, EveryOperationOnFilesRefusesAnEmptyListAndSendsNothing) {
  world.Commit({L"Audio/a.wav"});
  // Every prompt gets a consenting answer in advance. A refusal can then come only from the empty
  // list and not from a dialog that was declined or left unanswered.
  const std::wstring answers = L"answer msgbox 6 6\nanswer dialog 1 1\nanswer folder " +
                               Q(world.In(L"Audio")) + L"\ndialog-type 2011 comment\ndialog-press 1\n";
  // Id 3, the update, is left out because it works without files; the partial workspace test below
  // runs it that way. Ids 10 and 11 are called with "--targets" and nothing after it.
  for (const wchar_t* id : {L"0", L"1", L"2", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12"}) {
    // Filled anew for each id, so that a cache emptied by one operation is not blamed on the next.
    FillCaches();
    const std::wstring targets = std::wstring(id) == L"10" || std::wstring(id) == L"11" ? L" --targets" : L"";
    const Lines output = world.Host(answers + L"perform " + id + targets);
    // Only the last four lines are compared, since an operation may print the prompts it showed
    // before it came to the refusal.
    EXPECT_EQ(Lines(output.end() - 4, output.end()),
              (Lines{L"log: begin", L"log: Warning: no file in the list", L"log: end 1",
                     L"result: perform " + std::wstring(id) + L" null"}))
        << id;
    EXPECT_EQ(world.TakeTranscript(), Lines{}) << id;
    (void)world.Host(L"status " + Q(world.In(L"Audio/a.wav")));
    EXPECT_EQ(world.TakeTranscript(), Lines{}) << id << ": the caches were kept";
  }
}

TEST_F(FileOperations, SuccessfulCheckoutShowsNothingAndEmptiesBothCaches) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wwu"});
  FillCaches();
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring b = world.In(L"Audio/b.wwu");
  EXPECT_EQ(world.Host(L"perform checkout " + Q(a) + L" " + Q(b)), Lines{L"result: perform 2 null"});
  // Both files travel in one command, unlike the delete, which sends commands for each file
  // separately.
  EXPECT_EQ(world.TakeTranscript(), Lines{L"checkout " + Q(a) + L" " + Q(b)});
  EXPECT_TRUE(CachesWereEmptied());
  // The caches have been emptied, so this status is asked anew and shows the lock that the
  // checkout has just taken.
  EXPECT_EQ(world.Host(L"status " + Q(a)),
            (Lines{L"status: " + a + L" | Controlled / Checked-out | Locked by alice",
                   L"result: GetFileStatus 0"}));
}

TEST_F(FileOperations, FailedCheckoutPutsTheClientsLinesIntoTheLog) {
  world.Commit({L"Audio/a.wav"});
  // The second workspace has to be updated first, because it does not hold the committed file
  // until then. Its checkout takes the lock under another user, bob, and must come before the
  // attempt below.
  ASSERT_EQ(world.Client(world.InSecond(L""), L"update " + Q(world.InSecond(L""))), 0);
  ASSERT_EQ(world.Client(world.InSecond(L""), L"checkout " + Q(world.InSecond(L"Audio/a.wav"))), 0);
  FillCaches();
  const std::wstring a = world.In(L"Audio/a.wav");
  const Lines output = world.Host(L"perform checkout " + Q(a));
  // The client's message may take more than one line, so only a minimum is required and the end of
  // the output is addressed from the back.
  ASSERT_GE(output.size(), 4u);
  EXPECT_EQ(output.front(), L"log: begin");
  EXPECT_NE(output[1].find(L"bob"), std::wstring::npos) << "the client names the lock's owner: " << output[1];
  EXPECT_EQ(Lines(output.end() - 2, output.end()), (Lines{L"log: end 1", L"result: perform 2 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{L"checkout " + Q(a)});
  (void)world.Host(L"status " + Q(a));
  EXPECT_EQ(world.TakeTranscript(), Lines{}) << "a failed checkout leaves the caches as they were";
}

// The two declines use different answers, 7 for the update and 1 for the undo, so neither question
// may take a plain 1 for consent.
TEST_F(FileOperations, DeclinedUpdateAndUndoSendNothing) {
  world.Commit({L"Audio/a.wav"});
  FillCaches();
  const std::wstring a = world.In(L"Audio/a.wav");
  EXPECT_EQ(
      world.Host(L"answer msgbox 7\nperform update " + Q(a)),
      (Lines{
          L"msgbox: caption=\"Update confirmation\" style=4 answer=7 text=\"Are you sure you want to update "
          L"your workspace?\"",
          L"result: perform 3 null"}));
  EXPECT_EQ(
      world.Host(L"answer msgbox 1\nperform undo " + Q(a)),
      (Lines{
          L"msgbox: caption=\"Undo confirmation\" style=4 answer=1 text=\"Are you sure you want to undo the "
          L"selected file(s)?\"",
          L"result: perform 8 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  (void)world.Host(L"status " + Q(a));
  EXPECT_EQ(world.TakeTranscript(), Lines{}) << "the caches stay as they were";
}

TEST_F(FileOperations, HistoryOfTwoFilesDoesNothing) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  EXPECT_EQ(
      world.Host(L"perform history " + Q(world.In(L"Audio/a.wav")) + L" " + Q(world.In(L"Audio/b.wav"))),
      Lines{L"result: perform 9 null"});
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

TEST_F(FileOperations, UnknownIdsDoNothing) {
  world.Commit({L"Audio/a.wav"});
  // The tests here use ids 0 to 12, so 13 is the first one beyond them. 4294967295 is the largest
  // 32-bit value and would become -1 if it were turned into a signed number, which a check against
  // an upper bound alone would let through.
  for (const wchar_t* id : {L"13", L"99", L"4294967295"}) {
    EXPECT_EQ(world.Host(L"perform " + std::wstring(id) + L" " + Q(world.In(L"Audio/a.wav"))),
              Lines{L"result: perform " + std::wstring(id) + L" null"});
  }
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

// The operations can still be called after termination and must end in a log entry. The delete
// returns an empty result, count=0, and not null, while the diff reports the same condition with
// its own single line and no begin or end around it.
TEST_F(FileOperations, AfterTerminationOperationsFailInTheLog) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  EXPECT_EQ(world.Host(L"terminate").back(), L"result: terminate");
  const Lines deleted = world.Host(L"perform delete-no-ui " + Q(a));
  // Begin, two lines about the failure, end and the result make five. There is no pair line,
  // because nothing was removed.
  ASSERT_EQ(deleted.size(), 5u) << testing::PrintToString(deleted);
  EXPECT_EQ(deleted[0], L"log: begin");
  EXPECT_EQ(deleted[1], L"log: Failed to write to Trellic SCM Shell Process.");
  EXPECT_EQ(deleted[2].rfind(L"log: Method ", 0), 0u) << deleted[2];
  EXPECT_EQ(Lines(deleted.begin() + 3, deleted.end()),
            (Lines{L"log: end 1", L"result: perform 12 count=0 code=0"}));
  EXPECT_EQ(world.Host(L"perform diff " + Q(a)),
            (Lines{L"log: Failed to download latest revision of " + a, L"result: perform 7 null"}));
  // The failure comes before the client is reached, so not even the status request that starts a
  // delete is recorded.
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_TRUE(OperationsWorld::Exists(a));
}

// The log dialog runs to its end and the user closes it with OK.
const std::wstring LogDialogToItsEnd = L"dialog-wait-done 20000\ndialog-press 1\n";

class FileOperationsInDialogs : public FileOperations {
protected:
  // A skip in SetUp keeps the test body from running, so the tests of this fixture need no display
  // check of their own.
  void SetUp() override {
    if (!DialogsCanRun()) {
      GTEST_SKIP() << "no display to show dialogs on";
    }
  }
};

TEST_F(FileOperationsInDialogs, CheckinCancelledInTheCommentDialogSendsNothing) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  OperationsWorld::Write(a, "edited\n");
  FillCaches();
  // The comment is typed before the dialog is cancelled, so the text is there and must still be
  // dropped. WithoutControlLines leaves just the dialogs and the result to compare.
  EXPECT_EQ(WithoutControlLines(
                world.Host(L"dialog-type 2011 \"never sent\"\ndialog-press 2\nperform checkin " + Q(a))),
            (Lines{L"dialog: template=2005 result=2", L"result: perform 1 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  (void)world.Host(L"status " + Q(a));
  EXPECT_EQ(world.TakeTranscript(), Lines{}) << "the caches stay as they were";
}

// The comment gathers the characters that could break a quoted argument: quotes, backslashes, a
// line break and a backslash at the very end. It is followed through three stages: typed into the
// dialog, sent on the command line and read back from the repository.
TEST_F(FileOperationsInDialogs, CheckinCommentArrivesAsOneArgumentAndIsStoredExactly) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  OperationsWorld::Write(a, "edited\n");
  const std::wstring comment = L"Fixed \"the\" C:\\Audio\\ path\r\nsecond line ends with \\";
  // Host commands are separated by line breaks, so a real one inside the typed text would cut the
  // command in two. The placeholder ${CRLF} stands for it.
  const std::wstring typed = L"Fixed \"the\" C:\\Audio\\ path${CRLF}second line ends with \\";
  // The commands before "dialog-next" serve the comment dialog, those after it the log dialog that
  // follows. The order must match the order in which the dialogs open.
  const Lines output = world.Host(L"dialog-type 2011 " + Q(typed) + L"\ndialog-press 1\ndialog-next\n" +
                                  LogDialogToItsEnd + L"perform checkin " + Q(a));
  EXPECT_EQ(WithoutControlLines(output),
            (Lines{L"dialog: template=2005 result=1", L"dialog: template=2015 result=1",
                   L"result: perform 1 null"}));
  EXPECT_EQ(world.TakeTranscript(),
            Lines{L"checkin --all --private " + Q(a) +
                  L" -c=\"Fixed \"\"the\"\" C:\\\\Audio\\\\ path\\r\\nsecond line ends with \\\\\""});
  EXPECT_NE(ControlText(output, 2017).find(L"CommandResult 0"), std::wstring::npos)
      << ControlText(output, 2017);
  // Asks the client directly, past the host, so an error that the escaping and the dialog had in
  // common could not hide here. The format prints the comment field alone, and the newest revision
  // comes last.
  const Lines history = world.ClientLines(world.workspace(), L"history --format=\"{4}\" " + Q(a));
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back(), comment);
}

TEST_F(FileOperationsInDialogs, AcceptedUpdateAndUndoShowTheClientsAnswer) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  // The file is checked out and edited before the update, so that the undo further down has a
  // change to take back.
  ASSERT_EQ(world.Client(world.workspace(), L"checkout " + Q(a)), 0);
  OperationsWorld::Write(a, "edited\n");

  Lines output = world.Host(L"answer msgbox 6\n" + LogDialogToItsEnd + L"perform update " + Q(a));
  EXPECT_EQ(
      WithoutControlLines(output),
      (Lines{
          L"msgbox: caption=\"Update confirmation\" style=4 answer=6 text=\"Are you sure you want to update "
          L"your workspace?\"",
          L"dialog: template=2015 result=1", L"result: perform 3 null"}));
  // The update ignores the selected file and names the whole workspace, which is why it can also
  // run with an empty list. The undo below sends the file itself.
  EXPECT_EQ(world.TakeTranscript(),
            Lines{L"update " + Q(world.workspace()) + L" --dontmerge --ignorechanges"});
  EXPECT_NE(ControlText(output, 2017).find(L"CommandResult 0"), std::wstring::npos)
      << ControlText(output, 2017);

  output = world.Host(L"answer msgbox 6\n" + LogDialogToItsEnd + L"perform undo " + Q(a));
  EXPECT_EQ(
      WithoutControlLines(output),
      (Lines{
          L"msgbox: caption=\"Undo confirmation\" style=4 answer=6 text=\"Are you sure you want to undo the "
          L"selected file(s)?\"",
          L"dialog: template=2015 result=1", L"result: perform 8 null"}));
  // The two blanks after "-r" are part of the command as it is sent, and the comparison is exact.
  EXPECT_EQ(world.TakeTranscript(), Lines{L"undo -r  " + Q(a)});
  EXPECT_NE(ControlText(output, 2017).find(L"CommandResult 0"), std::wstring::npos)
      << ControlText(output, 2017);
  // The content is back to what Commit wrote, so the undo reached the disk and did not merely
  // report success.
  EXPECT_EQ(OperationsWorld::Read(a), "revision 1\n");
}

TEST_F(FileOperationsInDialogs, HistoryOfOneFileShowsItsRevisions) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = world.In(L"Audio/a.wav");
  const Lines output = world.Host(LogDialogToItsEnd + L"perform history " + Q(a));
  EXPECT_EQ(WithoutControlLines(output),
            (Lines{L"dialog: template=2015 result=1", L"result: perform 9 null"}));
  // The placeholders are filled by the client, not by the host. {4} stands between single quotes
  // and comes back as 'setup', {5} as alice.
  EXPECT_EQ(world.TakeTranscript(), Lines{L"history --format=\"{0} cs:{1} User:{5} '{4}'\" " + Q(a)});
  EXPECT_NE(ControlText(output, 2017).find(L" User:alice 'setup'"), std::wstring::npos)
      << ControlText(output, 2017);
}

// Does not use the dialog fixture, because that one builds its world with default options while
// the partial setting must be given at construction. The display check is therefore repeated here,
// ahead of the world.
TEST(PartialWorkspace, AddAndUpdateTakeThePartialForms) {
  if (!DialogsCanRun()) {
    GTEST_SKIP() << "no display to show dialogs on";
  }
  WorldOptions options;
  options.partial = true;
  OperationsWorld world(options);
  const std::wstring n = world.In(L"Audio/new.wav");
  OperationsWorld::Write(n, "new\n");
  Lines output = world.Host(LogDialogToItsEnd + L"perform add " + Q(n));
  EXPECT_EQ(WithoutControlLines(output),
            (Lines{L"dialog: template=2015 result=1", L"result: perform 0 null"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{L"partial add " + Q(n)});
  EXPECT_NE(ControlText(output, 2017).find(L"CommandResult 0"), std::wstring::npos)
      << ControlText(output, 2017);

  // No file is named on purpose: the update falls back to the workspace folder. The partial form
  // goes without the two options that the full update carries.
  output = world.Host(L"answer msgbox 6\n" + LogDialogToItsEnd + L"perform update");
  EXPECT_EQ(world.TakeTranscript(), Lines{L"partial update " + Q(world.workspace())});
  EXPECT_NE(ControlText(output, 2017).find(L"CommandResult 0"), std::wstring::npos)
      << ControlText(output, 2017);
}

} // namespace
} // namespace opstest

// The tail of the operations whose command is only sent, through the built plug-in: a sent command's
// answer in the log dialog, a failed send in the host's log.
#include "DialogFixture.h"

namespace {

class RunInLogDialog : public DialogTest {
protected:
  void SetUp() override {
    RequireScreen();
    if (!IsSkipped() && !HasFailure()) {
      DialogTest::SetUp();
    }
  }

  std::size_t LockListsSent() {
    std::size_t count = 0;
    for (const auto& line : Sent()) {
      count += line.starts_with(L"lock list") ? 1 : 0;
    }
    return count;
  }
};

TEST_F(RunInLogDialog, ASentCommandIsShownToItsEndAndTheCachesAreEmptied) {
  Initialize();
  const std::wstring file = projectPath + Separator() + L"a.wav";
  (void)Run(L"status " + Quoted(file) + L"\n");
  ASSERT_EQ(LockListsSent(), 1u);
  const auto lines =
      Run(L"answer msgbox 6\ndialog-wait-done 20000\ndialog-press 1\nperform update " + Quoted(file) + L"\n");
  const DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.results, std::vector<long long>{1});
  const std::wstring& text = report.closed[0].at(2017).text;
  EXPECT_TRUE(text.ends_with(L"CommandResult 0\r\n")) << Narrow(text);
  EXPECT_FALSE(HasLine(lines, L"log: "));
  (void)Run(L"status " + Quoted(file) + L"\n");
  EXPECT_EQ(LockListsSent(), 1u) << "the lock map is read again after the command";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(RunInLogDialog, AFailedSendGoesToTheHostsLogWithoutADialog) {
  Initialize(In("no such folder/trc"), workspace, projectPath);
  const auto lines = Run(L"answer msgbox 6\ndialog-wait-done 2000\ndialog-press 1\nperform update " +
                         Quoted(projectPath) + L"\n");
  ASSERT_GE(lines.size(), 5u) << "the confirmation, then the log";
  EXPECT_EQ(lines[1], L"log: begin");
  // Why the client could not be started: the system's reason and the program that was tried.
  EXPECT_EQ(lines[2], L"log: Failed to start Trellic SCM Shell Process.");
  EXPECT_TRUE(lines[3].starts_with(L"log: Method ")) << Narrow(lines[3]);
  EXPECT_TRUE(HasLine(lines, L"log: The program was \"" + In("no such folder/trc") + L"\"."));
  EXPECT_TRUE(HasLine(lines, L"log: end 1"));
  EXPECT_TRUE(ReadReport(lines).results.empty()) << "no dialog was shown";
}

} // namespace

// The log dialog reading a command's answer live from the simulated client, run by the host stand-in's
// modal loop with the dialog's real timer.
#include <string>
#include <utility>
#include <vector>

#include "DialogFixture.h"
#include "DialogRunner.h"
#include "commands/ClientQueries.h"
#include "dialogs/DialogMessages.h"
#include "dialogs/DlgLog.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

namespace {

constexpr const wchar_t* ReadFailed = L"Failed to read from Trellic SCM Shell Process.\r\n";

class LogDialog : public DialogTest {
protected:
  void SetUp() override {
    RequireScreen();
    if (!IsSkipped() && !HasFailure()) {
      DialogTest::SetUp();
    }
  }

  // Sends the command, then shows the log dialog over it with the user's plan; `settleMs` gives the
  // client time to answer before the dialog opens.
  DialogReport SendAndShow(const std::wstring& command, const std::wstring& plan, int settleMs = 0) {
    StartSession(session);
    const Outcome sent = session.SendCommand(command);
    EXPECT_TRUE(sent.ok) << Narrow(sent.Text());
    platform::SleepMilliseconds(settleMs);
    DlgLog dialog(&context.Utilities(), &session);
    long long result = 0;
    const auto lines = Show(dialog, plan, &result);
    EXPECT_EQ(result, 1) << "only OK closes the log dialog";
    return ReadReport(lines);
  }

  // The next command gets its own answer, whatever the last one left behind.
  void ExpectNextCommandAnswered() {
    ClientVersion version;
    const Outcome read = QueryClientVersion(session, version);
    ASSERT_TRUE(read.ok) << Narrow(read.Text());
    EXPECT_EQ(version.major, 8);
    EXPECT_EQ(version.minor, 1);
    EXPECT_EQ(session.CurrentAnswer(), AnswerState::None);
  }

  // After a Cancel the client goes on with the command: the next command is refused at once until its
  // answer has ended (which may have happened already), and then gets its own answer.
  void ExpectNextCommandRefusedUntilTheAnswerEnded() {
    ClientVersion version;
    if (const Outcome first = QueryClientVersion(session, version); !first.ok) {
      EXPECT_EQ(first.Text(), ClientBusyText);
    }
    for (int look = 0; look < 500 && session.Busy(); ++look) {
      platform::SleepMilliseconds(10);
    }
    ExpectNextCommandAnswered();
  }

  ShellSession session;
};

void ExpectFinished(const ShownDialog& dialog) {
  EXPECT_TRUE(dialog.at(1).Is(L"enabled")) << "OK";
  EXPECT_TRUE(dialog.at(2).Is(L"enabled", L"0")) << "Cancel";
}

// The whole answer is waiting before the dialog opens: the dialog opens with it, before any tick.
TEST_F(LogDialog, AnAnswerThatHasArrivedIsShownWholeWhenTheDialogOpens) {
  const DialogReport report = SendAndShow(L"version", L"dialog-show\ndialog-press 1", 200);
  ASSERT_EQ(report.shown.size(), 1u);
  ExpectFinished(report.shown[0]);
  EXPECT_EQ(report.shown[0].at(2017).text, L"8.1.2.4000\r\nCommandResult 0\r\n");
  EXPECT_EQ(session.CurrentAnswer(), AnswerState::None);
  EXPECT_TRUE(Errors().empty());
  ExpectNextCommandAnswered();
}

TEST_F(LogDialog, OkWaitsForTheAnswerWhileCancelIsOffered) {
  const DialogReport report =
      SendAndShow(L"_sleep 1500", L"dialog-show\ndialog-wait-done\ndialog-show\ndialog-press 1", 0);
  ASSERT_EQ(report.shown.size(), 2u);
  EXPECT_TRUE(report.shown[0].at(1).Is(L"enabled", L"0")) << "OK waits for the answer";
  EXPECT_TRUE(report.shown[0].at(2).Is(L"enabled"));
  EXPECT_EQ(report.shown[0].at(2017).text, L"");
  ExpectFinished(report.shown[1]);
  EXPECT_EQ(report.shown[1].at(2017).text, L"CommandResult 0\r\n");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LogDialog, CancelWhileTheClientPrintsStopsAtTheNextTickAndTheNextCommandDrains) {
  const DialogReport report = SendAndShow(
      L"_chunks 250 \"one\\r\\n\" \"two\\r\\n\" \"three\\r\\n\" \"four\\r\\n\" \"CommandResult 0\\r\\n\"",
      L"dialog-cancel-after 1\ndialog-show\ndialog-wait-text 2017 \"Operation cancelled\" "
      L"20000\ndialog-show\n"
      L"dialog-press 1",
      150);
  ASSERT_EQ(report.shown.size(), 2u);
  ExpectFinished(report.shown[0]);
  const std::wstring& beforeTick = report.shown[0].at(2017).text;
  EXPECT_TRUE(beforeTick.starts_with(L"one\r\n")) << Narrow(beforeTick);
  // The Windows build runs the system's dialog manager, whose timer ticks whenever it is due.
  const bool realTimer = Separator() == L'\\';
  if (!realTimer) {
    // The headless timer ticks only between the script's steps; a real one may handle the cancel
    // before the script looks.
    EXPECT_EQ(beforeTick.find(L"Operation cancelled"), std::wstring::npos)
        << "the cancel waits for the next tick";
  }
  const std::wstring& text = report.shown[1].at(2017).text;
  EXPECT_TRUE(text.starts_with(L"one\r\n")) << Narrow(text);
  EXPECT_TRUE(text.ends_with(L"\r\nOperation cancelled")) << Narrow(text);
  EXPECT_EQ(text.find(L"CommandResult"), std::wstring::npos) << Narrow(text);
  EXPECT_EQ(session.CurrentAnswer(), AnswerState::Abandoned);
  EXPECT_TRUE(Errors().empty());
  ExpectNextCommandRefusedUntilTheAnswerEnded();
}

TEST_F(LogDialog, AReadFailureIsShownAndEnablesOk) {
  SetVariable(L"TRCSIM_DIE_ON", L"_flood");
  const DialogReport report = SendAndShow(L"_flood 20000", L"dialog-wait-done 20000\ndialog-press 1");
  ASSERT_EQ(report.closed.size(), 1u);
  ExpectFinished(report.closed[0]);
  const std::wstring& text = report.closed[0].at(2017).text;
  EXPECT_TRUE(text.starts_with(L"flood line 0 ")) << "the half the client printed before it ended";
  const auto failure = text.find(ReadFailed);
  ASSERT_NE(failure, std::wstring::npos) << Narrow(text.substr(text.size() > 200 ? text.size() - 200 : 0));
  // The cause follows the headline: the system's, or the client's end where something it started still
  // holds the pipe (under wine the system's own helpers may).
  EXPECT_TRUE(text.find(L"Method ", failure) != std::wstring::npos ||
              text.find(L"The trc process has ended", failure) != std::wstring::npos)
      << Narrow(text.substr(failure));
  EXPECT_EQ(session.CurrentAnswer(), AnswerState::Broken) << "the next command starts a new client";
  EXPECT_TRUE(Errors().empty());
}

// OK right after Cancel, before a tick has handled it: the answer is still arriving and belongs to no
// one, so the next command must not take it for its own.
TEST_F(LogDialog, OkAfterCancelBeforeTheNextTickLeavesTheAnswerPending) {
  const DialogReport report =
      SendAndShow(L"_chunks 100 \"a\\r\\n\" \"b\\r\\n\" \"CommandResult 0\\r\\n\"", L"dialog-press 2 1");
  ASSERT_EQ(report.closed.size(), 1u);
  // A real timer may have shown the first chunk before the clicks; no tick came between them.
  const std::wstring& text = report.closed[0].at(2017).text;
  EXPECT_EQ(text.find(L"Operation cancelled"), std::wstring::npos) << Narrow(text);
  EXPECT_EQ(text.find(L"CommandResult"), std::wstring::npos) << Narrow(text);
  EXPECT_EQ(session.CurrentAnswer(), AnswerState::Abandoned);
  EXPECT_TRUE(Errors().empty());
  ExpectNextCommandRefusedUntilTheAnswerEnded();
}

// A long answer arrives whole and the field holds all of it. Read 4096 bytes a tick, this megabyte
// would take 50 seconds; the wait's bound only keeps a broken reading from hanging the test.
TEST_F(LogDialog, ALongAnswerIsShownWhole) {
  const DialogReport report = SendAndShow(L"_flood 1000000", L"dialog-wait-done 30000\ndialog-press 1");
  ASSERT_EQ(report.closed.size(), 1u);
  ExpectFinished(report.closed[0]);
  const ShownControl& log = report.closed[0].at(2017);
  EXPECT_TRUE(log.Is(L"limit", L"4294967295")) << "the field's limit is raised";
  const std::wstring& text = log.text;
  ASSERT_TRUE(text.ends_with(L"CommandResult 0\r\n"));
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < text.size(); ++lineNumber) {
    const std::size_t end = text.find(L"\r\n", start);
    ASSERT_NE(end, std::wstring::npos);
    if (text.compare(start, 13, L"CommandResult") == 0) {
      EXPECT_EQ(end + 2, text.size());
      break;
    }
    const std::wstring label = L"flood line " + std::to_wstring(lineNumber) + L" ";
    ASSERT_EQ(text.compare(start, label.size(), label), 0) << "line " << lineNumber;
    ASSERT_EQ(end - start, 98u) << "line " << lineNumber;
    start = end + 2;
  }
  EXPECT_EQ(lineNumber, 10000u);
  EXPECT_EQ(session.CurrentAnswer(), AnswerState::None);
}

// What the log field is given, in the order the dialog gives it.
struct Append {
  std::wstring text;
  bool handedOver = false; // given as a text the field may keep rather than copy
  std::size_t room = 0;    // characters the handed-over text could hold beyond its own
};

// Gives the log field its appends when it opens, then lets the user close it.
class AppendingDialog final : public AK::Wwise::ISourceControlDialogBase {
public:
  AppendingDialog(std::vector<Append> appends, std::size_t limit)
      : appends_(std::move(appends)), limit_(limit) {}
  HINSTANCE GetResourceHandle() const override { return ThisModule(); }
  void GetDialog(UINT& templateId) const override { templateId = IDD_LOG; }
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM, LPARAM, LRESULT&) override {
    if (message != dialogs::InitDialogMessage) {
      return false;
    }
    platform::LimitText(window, IDC_LOG_OUTPUT, limit_);
    for (Append& append : appends_) {
      if (!append.handedOver) {
        platform::AppendText(window, IDC_LOG_OUTPUT, append.text);
        continue;
      }
      std::wstring text;
      text.reserve(append.text.size() + append.room);
      text += append.text;
      platform::AppendText(window, IDC_LOG_OUTPUT, std::move(text));
    }
    return false;
  }

private:
  std::vector<Append> appends_;
  std::size_t limit_;
};

// However a text reaches the field (copied, or handed over with or without room to spare, long or
// short, one after another), the field holds every append in order, cut only at its limit.
TEST_F(LogDialog, TheFieldHoldsEveryAppendInOrderHoweverItIsGiven) {
  const std::wstring longA(70000, L'a');
  const std::wstring longC(70000, L'c');
  struct Case {
    const char* name;
    std::vector<Append> appends;
    std::size_t limit;
  } cases[] = {
      {"long kept, short after it, long kept",
       {{longA, true, 0}, {L"b\r\n", false, 0}, {longC, true, 0}, {L"end", true, 0}},
       platform::LargestTextLimit},
      {"short, long with much room, short",
       {{L"x", true, 0}, {longA, true, 1000000}, {L"tail", false, 0}},
       platform::LargestTextLimit},
      {"a limit inside the second long text",
       {{longA, true, 0}, {longC, true, 0}, {L"gone", false, 0}},
       100000},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring expected;
    for (const Append& append : c.appends) {
      expected += append.text;
    }
    if (c.limit != platform::LargestTextLimit) {
      expected.resize(c.limit);
    }
    AppendingDialog dialog(std::move(c.appends), c.limit);
    const DialogReport report = ReadReport(Show(dialog, L"dialog-press 1"));
    ASSERT_EQ(report.closed.size(), 1u);
    const std::wstring& text = report.closed[0].at(2017).text;
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
  }
}

} // namespace

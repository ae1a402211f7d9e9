// The command exchange against the simulated client: framing, live reads, the idle limit, the recovery
// after a lost answer, and clients that have ended.
#include <memory>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "TestOs.h"
#include "platform/clock.h"
#include "platform/seam.h"

using platform::seam::Call;

namespace {

const std::wstring ReadFailed = L"Failed to read from Trellic SCM Shell Process.";
const std::wstring WriteFailed = L"Failed to write to Trellic SCM Shell Process.";

std::wstring ReadCallName() {
  const auto peek = platform::seam::CallName(Call::PipePeek);
  return std::wstring(peek.empty() ? platform::seam::CallName(Call::PipeRead) : peek);
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.rfind(prefix, 0) == 0;
}

class Exchanges : public SessionTest {
protected:
  void StartWith(Timings timings = Fast()) {
    if (session) {
      (void)session->Stop();
    }
    session = std::make_unique<ShellSession>(timings);
    StartFailure failure;
    ASSERT_TRUE(StartClient(*session, failure)) << Shown(failure.headline + L" " + failure.detail);
  }
  // Deleting a session does not stop its client; a client hanging on a command would outlive the test.
  void TearDown() override {
    if (session) {
      (void)session->Stop();
    }
    SessionTest::TearDown();
  }
  std::unique_ptr<ShellSession> session;
};

struct FramingCase {
  std::wstring command;
  std::vector<std::wstring> lines;
  int code;
};

// The answers as they come through real pipes, cut where the client flushed them.
TEST_F(Exchanges, AnswersAreCutIntoLinesAndEndAtTheirMarkerLine) {
  StartWith();
  const FramingCase cases[] = {
      {RawCommand(LR"(a\r\n\r\nb\r\nCommandResult 0\r\n)"), {L"a", L"", L"b"}, 0},
      {RawCommand(LR"(x\r\nCommandResult 1)"), {L"x"}, 1}, // no CR LF after the marker line
      {L"_chunks 30 \"x\\r\\nComm\" \"andResult 0\\r\\n\"", {L"x"}, 0},
      {L"_chunks 30 \"caf\\xC3\" \"\\xA9\\r\\nCommandResult 0\\r\\n\"", {L"caf\u00E9"}, 0},
      {RawCommand(LR"(\xE6\x97\xA5\xE6\x9C\xAC a\rb\nc\r\nCommandResult 42\r\n)"),
       {L"\u65E5\u672C a\rb\nc"},
       42},
      {RawCommand(LR"(CommandResult\r\n)"), {}, NoResultCode},
      {RawCommand(LR"(out\r\nCommandResult x\r\n)"), {L"out"}, NoResultCode},
      {L"_sleep 0", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.command));
    const Exchange exchange = RunCommand(*session, c.command);
    ASSERT_TRUE(exchange.sent.ok);
    ASSERT_TRUE(exchange.read.ok) << Shown(exchange.read.Text());
    EXPECT_EQ(exchange.lines, c.lines);
    EXPECT_EQ(exchange.resultCode, c.code);
    EXPECT_EQ(session->CurrentAnswer(), AnswerState::None);
  }
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    expected.push_back(Shown(c.command));
  }
  EXPECT_EQ(TranscriptLines(), expected); // one line per command, exactly as sent
}

// Switches of the client that change every answer.
TEST_F(Exchanges, ClientsThatSplitTheirWritesOrMangleTheirMarker) {
  struct Case {
    const wchar_t* variable;
    const wchar_t* value;
    std::wstring command;
    std::vector<std::wstring> lines;
    int code;
  };
  const Case cases[] = {
      {L"TRCSIM_SPLIT_WRITES",
       L"1",
       RawCommand(LR"(\xE6\x97\xA5\xE6\x9C\xAC\r\nCommandResult 3\r\n)"),
       {L"\u65E5\u672C"},
       3},
      {L"TRCSIM_MARKER", L"nodigit", L"_sleep 0", {}, NoResultCode},
      {L"TRCSIM_MARKER", L"123", L"_sleep 0", {}, 123},
      {L"TRCSIM_INVALID_UTF8", L"1", L"_sleep 0", {L"\uFFFD\uFFFD"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(std::wstring(c.variable) + L"=" + c.value));
    SetVariable(c.variable, c.value);
    StartWith();
    const Exchange exchange = RunCommand(*session, c.command);
    ASSERT_TRUE(exchange.read.ok) << Shown(exchange.read.Text());
    EXPECT_EQ(exchange.lines, c.lines);
    EXPECT_EQ(exchange.resultCode, c.code);
    SetVariable(c.variable, std::nullopt);
  }
}

TEST_F(Exchanges, LiveReadsEndWithAMarkerCutAcrossChunks) {
  StartWith();
  const std::wstring commands[] = {
      L"_chunks 30 \"one\\r\\nComm\" \"andResult 0\\r\\n\"",
      L"_chunks 30 \"two\\r\\nCommandResult\" \" 0\\r\\n\"",
      L"_chunks 30 \"caf\\xC3\" \"\\xA9\\r\\nCommandResult 0\\r\\n\"",
  };
  const std::wstring expected[] = {
      L"one\r\nCommandResult 0\r\n",
      L"two\r\nCommandResult 0\r\n",
      L"caf\u00E9\r\nCommandResult 0\r\n",
  };
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    ASSERT_TRUE(session->SendCommand(commands[i]).ok);
    std::wstring text;
    bool done = false;
    ASSERT_TRUE(ReadLiveToEnd(*session, text, done).ok);
    EXPECT_TRUE(done);
    EXPECT_EQ(text, expected[i]);
  }
}

TEST_F(Exchanges, ALongCommandAndALongAnswerGoThroughWhole) {
  StartWith();
  const std::wstring longLine(3 * 1024 * 1024, L'x');
  const Exchange exchange = RunCommand(*session, RawCommand(longLine + LR"(\r\nCommandResult 0\r\n)"));
  ASSERT_TRUE(exchange.read.ok) << Shown(exchange.read.Text());
  ASSERT_EQ(exchange.lines.size(), 1u);
  EXPECT_EQ(exchange.lines[0], longLine);
  ASSERT_EQ(TranscriptLines().size(), 1u);
  EXPECT_EQ(TranscriptLines()[0].size(),
            longLine.size() + std::string("_raw \"\\r\\nCommandResult 0\\r\\n\"").size());
}

TEST_F(Exchanges, AnEmptyCommandIsJustALineEnd) {
  StartWith();
  ASSERT_TRUE(session->SendCommand(L"").ok);
  std::vector<std::wstring> lines;
  int code = 0;
  ASSERT_TRUE(session->ReadResponse(code, lines).ok);
  EXPECT_EQ(TranscriptLines(), std::vector<std::string>{""});
}

TEST_F(Exchanges, TheIdleLimitFailsTheReadAndLeavesTheCallersValues) {
  SetVariable(L"TRCSIM_HANG_ON", L"hang");
  StartWith(Fast(100));
  ASSERT_TRUE(session->SendCommand(L"hang").ok);
  std::vector<std::wstring> lines{L"kept"};
  int code = 77;
  const Outcome read = session->ReadResponse(code, lines);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.Text(), ReadFailed + L"\r\nRead timeout");
  EXPECT_EQ(session->CurrentAnswer(), AnswerState::Lost);
  EXPECT_EQ(lines, std::vector<std::wstring>{L"kept"});
  EXPECT_EQ(code, 77);

  // Its marker has not come by the next command: that client is given up, and a new one answers.
  SetVariable(L"TRCSIM_HANG_ON", std::nullopt);
  const Exchange next = RunCommand(*session, RawCommand(LR"(next\r\nCommandResult 0\r\n)"));
  ASSERT_TRUE(next.read.ok) << Shown(next.sent.Text() + next.read.Text());
  EXPECT_EQ(next.lines, std::vector<std::wstring>{L"next"});
  EXPECT_EQ(TranscriptLines(),
            (std::vector<std::string>{"hang", Shown(RawCommand(LR"(next\r\nCommandResult 0\r\n)"))}));
}

// The client's version tells an old client from a restarted one.
class Recovery : public Exchanges {
protected:
  void SetUp() override {
    Exchanges::SetUp();
    SetVariable(L"TRCSIM_VERSION", L"first client");
    StartWith(Fast(1000));
    SetVariable(L"TRCSIM_VERSION", L"restarted client");
    session->SetNoticeSink([this](const std::wstring& notice) { notices.push_back(notice); });
  }
  std::wstring Version() {
    const Exchange exchange = RunCommand(*session, L"version");
    EXPECT_TRUE(exchange.read.ok) << Shown(exchange.sent.Text() + exchange.read.Text());
    return exchange.lines.empty() ? std::wstring() : exchange.lines.front();
  }
  // What the log dialog does on cancel.
  void LoseTheAnswer() { session->AbandonAnswer(); }
  // An answer that does not end within the idle limit.
  void TimeOut() {
    std::vector<std::wstring> lines;
    int code = 0;
    EXPECT_EQ(session->ReadResponse(code, lines).Text(), ReadFailed + L"\r\nRead timeout");
  }
  std::vector<std::wstring> notices;
};

TEST_F(Recovery, AnAnswerThatHasEndedMeanwhileIsDrainedAndTheClientGoesOn) {
  ASSERT_TRUE(session->SendCommand(RawCommand(LR"(lost\r\nCommandResult 0\r\n)")).ok);
  platform::SleepMilliseconds(300); // the whole answer is waiting
  LoseTheAnswer();
  EXPECT_EQ(Version(), L"first client");
}

TEST_F(Recovery, AnAnswerLostToTheIdleLimitWithoutItsMarkerMeansANewClient) {
  ASSERT_TRUE(session->SendCommand(L"_chunks 5000 \"partial\\r\\n\" \"rest\\r\\nCommandResult 0\\r\\n\"").ok);
  TimeOut();
  EXPECT_EQ(Version(), L"restarted client");
  EXPECT_TRUE(session->Started());
  EXPECT_EQ(notices,
            std::vector<std::wstring>{L"Restarted the Trellic SCM Shell Process. Its last answer did not "
                                      L"end within the idle limit."});
}

TEST_F(Recovery, ARestartThatFailsGivesTheStartsTexts) {
  ASSERT_TRUE(session->SendCommand(L"_chunks 5000 \"partial\\r\\n\" \"rest\\r\\nCommandResult 0\\r\\n\"").ok);
  TimeOut();
  platform::seam::FailCall(Call::TempFileCreate, 5);
  const Outcome sent = session->SendCommand(L"version");
  EXPECT_FALSE(sent.ok);
  EXPECT_EQ(sent.headline, L"Failed to start Trellic SCM Shell Process. Could not create comm file.");
  EXPECT_EQ(sent.cause, L"");
}

// The log dialog's Cancel leaves the command to the client (a checkin goes on to its end): nothing is
// written behind it, so no request waits for its end, and once it has ended the client goes on.
TEST_F(Recovery, NothingIsWrittenBehindAGivenUpAnswerUntilItHasEnded) {
  ASSERT_TRUE(session->SendCommand(L"_chunks 200 \"first\\r\\n\" \"second\\r\\nCommandResult 0\\r\\n\"").ok);
  LoseTheAnswer(); // nothing of it is waiting yet
  EXPECT_TRUE(session->Busy());
  EXPECT_EQ(session->SendCommand(L"refused").Text(), ClientBusyText);

  platform::SleepMilliseconds(500); // the rest has arrived
  EXPECT_FALSE(session->Busy());
  EXPECT_EQ(Version(), L"first client");
  EXPECT_EQ(Version(), L"first client"); // and every later command keeps its own answer
  EXPECT_TRUE(notices.empty());
  const std::vector<std::string> received = TranscriptLines();
  EXPECT_EQ(std::vector<std::string>(received.begin() + 1, received.end()),
            (std::vector<std::string>{"version", "version"}))
      << "the client received nothing while the given-up answer arrived";
}

// A client still printing the given-up answer is looked at without waiting for the rest; one that printed
// nothing of it for the idle limit is replaced.
TEST_F(Recovery, AGivenUpAnswerThatStopsComingMeansANewClientAfterTheIdleLimit) {
  ASSERT_TRUE(session
                  ->SendCommand(L"_chunks 100 \"a\\r\\n\" \"b\\r\\n\" \"c\\r\\n\" \"d\\r\\n\" \"e\\r\\n\" "
                                L"\"f\\r\\n\" \"g\\r\\n\" \"h\\r\\n\" \"i\\r\\n\"")
                  .ok); // 0.8 s of output that never ends
  LoseTheAnswer();
  for (int look = 0; look < 10; ++look) {
    platform::SleepMilliseconds(100);
    EXPECT_TRUE(session->Busy()) << "still printing at look " << look;
  }
  platform::SleepMilliseconds(1100); // silent since the last look for more than the idle limit of 1 s
  EXPECT_FALSE(session->Busy());
  EXPECT_EQ(Version(), L"restarted client");
  EXPECT_EQ(notices,
            std::vector<std::wstring>{L"Restarted the Trellic SCM Shell Process. It printed nothing of "
                                      L"the answer given up in the log dialog within the idle limit."});
}

// While a live reader holds the answer nothing else is written, and its reads go on undisturbed.
TEST_F(Recovery, NoCommandIsWrittenWhileALiveReaderHoldsTheAnswer) {
  ASSERT_TRUE(session->SendCommand(L"_chunks 100 \"live\\r\\nComm\" \"andResult 0\\r\\n\"").ok);
  LiveAnswer live(session.get());
  EXPECT_TRUE(session->Busy());
  EXPECT_EQ(session->SendCommand(L"version").Text(), ClientBusyText);
  std::wstring text;
  bool done = false;
  for (int i = 0; i < 300 && !done; ++i) {
    ASSERT_TRUE(live.Read(text, done).ok);
    platform::SleepMilliseconds(10);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(text, L"live\r\nCommandResult 0\r\n");
  EXPECT_FALSE(session->Busy());
  EXPECT_EQ(Version(), L"first client");
}

// A reader whose client was stopped under it is told so, not that the answer ended.
TEST_F(Recovery, ALiveReadAfterTheClientWasStoppedFails) {
  ASSERT_TRUE(session->SendCommand(L"_sleep 2000").ok);
  LiveAnswer live(session.get());
  ASSERT_TRUE(session->Stop().ok);
  std::wstring text;
  bool done = false;
  const Outcome read = live.Read(text, done);
  EXPECT_FALSE(read.ok);
  EXPECT_FALSE(done);
  EXPECT_EQ(read.Text(), ReadFailed + L"\r\nThe trc process was stopped.");
}

// The log dialog gives up an answer whose live read failed; its rest must not become the next answer.
TEST_F(Recovery, ALiveReadThatFailsWhileTheClientRunsMeansARestart) {
  ASSERT_TRUE(session->SendCommand(L"_chunks 300 \"partial\\r\\n\" \"rest\\r\\nCommandResult 0\\r\\n\"").ok);
  platform::SleepMilliseconds(100); // the first part is waiting
  platform::seam::FailCall(Call::PipeRead, 5);
  std::wstring chunk;
  bool done = false;
  EXPECT_FALSE(session->AppendLive(chunk, done).ok);
  platform::seam::ClearFailures();
  platform::SleepMilliseconds(400); // the rest has arrived too
  EXPECT_EQ(Version(), L"restarted client");
  EXPECT_EQ(Version(), L"restarted client");
}

TEST_F(Recovery, AClientThatEndedWithAnAnswerLostIsRestarted) {
  ASSERT_TRUE(session->SendCommand(L"_exit 0").ok);
  platform::SleepMilliseconds(300);
  LoseTheAnswer();
  EXPECT_EQ(Version(), L"restarted client");
}

// The client ended by itself: its read fails, and the next command starts a new client, saying why.
TEST_F(Recovery, AClientThatHasEndedIsReplacedByTheNextCommand) {
  ASSERT_TRUE(session->SendCommand(L"_exit 3").ok);
  std::vector<std::wstring> lines;
  int code = 0;
  const Outcome read = session->ReadResponse(code, lines);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(StartsWith(read.Text(), ReadFailed + L"\r\n")) << Shown(read.Text());
  for (int i = 0; i < 500 && session->IsRunning(); ++i) {
    platform::SleepMilliseconds(10);
  }
  EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
  EXPECT_EQ(Version(), L"restarted client");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(StartsWith(notices[0], L"Restarted the Trellic SCM Shell Process. ")) << Shown(notices[0]);
}

// A write to a client that has gone fails with the system's message; on POSIX it raises SIGPIPE, which
// must not end the program.
TEST_F(Exchanges, AWriteToAClientThatHasEndedFailsWithTheSystemsMessage) {
  SetVariable(L"TRCSIM_EXIT_AT_START", L"0");
  platform::ChildProcess child;
  ASSERT_TRUE(
      platform::LaunchProcess(BuildShellCommandLine(SimPath(), L"none", L""), root.wstring(), child).ok);
  for (int i = 0; i < 500 && child.process.IsRunning(); ++i) {
    platform::SleepMilliseconds(10);
  }
  // The system may take a moment to close the ended process's pipe ends after it reports the end.
  StepResult written = child.input.WriteAll("version\r\n");
  for (int i = 0; i < 500 && written.ok; ++i) {
    platform::SleepMilliseconds(10);
    written = child.input.WriteAll("version\r\n");
  }
  EXPECT_FALSE(written.ok);
  EXPECT_TRUE(StartsWith(written.text,
                         L"Method " + std::wstring(platform::seam::CallName(Call::PipeWrite)) + L" failed. "))
      << Shown(written.text);
  EXPECT_EQ(child.process.ExitCode(), 0);
}

TEST_F(Exchanges, ASessionThatNeverStartedFailsWithTheSystemsInvalidHandleMessage) {
  ShellSession never(Fast());
  const Outcome sent = never.SendCommand(L"version");
  EXPECT_FALSE(sent.ok);
  EXPECT_TRUE(StartsWith(sent.Text(), WriteFailed + L"\r\nMethod ")) << Shown(sent.Text());
  std::vector<std::wstring> lines;
  int code = 0;
  const Outcome read = never.ReadResponse(code, lines);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(StartsWith(read.Text(), ReadFailed + L"\r\nMethod " + ReadCallName() + L" failed. "))
      << Shown(read.Text());
}

TEST_F(Exchanges, FailingPipeCallsGiveTheirNamesInTheTexts) {
  StartWith();
  platform::seam::FailCall(Call::PipeWrite, 5);
  const Outcome sent = session->SendCommand(L"_sleep 0");
  EXPECT_EQ(sent.Text(), WriteFailed + L"\r\n" +
                             platform::SystemFailure(platform::seam::CallName(Call::PipeWrite), 5).text);
  EXPECT_EQ(session->CurrentAnswer(), AnswerState::Broken) << "the next command starts a new client";

  for (const Call call : {Call::PipePeek, Call::PipeRead}) {
    if (platform::seam::CallName(call).empty()) {
      continue; // the POSIX build peeks by reading
    }
    ASSERT_TRUE(session->SendCommand(L"_sleep 0").ok);
    platform::SleepMilliseconds(200); // the answer is waiting, so the read is reached too
    platform::seam::FailCall(call, 5);
    std::vector<std::wstring> lines;
    int code = 0;
    const Outcome read = session->ReadResponse(code, lines);
    EXPECT_EQ(read.Text(),
              ReadFailed + L"\r\n" + platform::SystemFailure(platform::seam::CallName(call), 5).text);
    ASSERT_TRUE(session->ReadResponse(code, lines).ok); // the answer is still there
  }
}

} // namespace

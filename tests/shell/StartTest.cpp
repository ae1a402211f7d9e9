// Starting and stopping the client: the start paths, every start failure with its exact texts, and
// that nothing of a client is left behind.
#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "HostOs.h"
#include "SessionFixture.h"
#include "TestOs.h"
#include "platform/error.h"
#include "platform/seam.h"

namespace fs = std::filesystem;
using platform::seam::Call;

namespace {

const std::wstring StartFailed = L"Failed to start Trellic SCM Shell Process.";
const std::wstring StopFailed =
    L"Failed to start Trellic SCM Shell Process. Could not stop existing process.";
const std::wstring NoCommFile = L"Failed to start Trellic SCM Shell Process. Could not create comm file.";
const std::wstring EndedAfterStart = L"Process was terminated after starting.";
const std::wstring CommFileKept = L"The comm file was not deleted by the trc process.";
constexpr platform::SystemErrorCode AnError = 5;

std::wstring Expected(Call call) {
  return platform::SystemFailure(platform::seam::CallName(call), AnError).text;
}

// A launch failure says what the system said and which program was tried.
std::wstring LaunchFailure(Call call, const std::wstring& program) {
  std::wstring text = Expected(call);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) {
    text.pop_back();
  }
  return text + L"\r\nThe program was \"" + program + L"\".";
}

// A copy of the simulated client under another name, for the paths a user may configure.
fs::path CopyOfSimulator(const fs::path& directory, const std::string& stem) {
  fs::create_directories(directory);
  const fs::path original(buildpaths::TrcSimPath());
  const fs::path copy = directory / (stem + original.extension().string());
  fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
  return copy;
}

void ExpectAnswers(ShellSession& session) {
  const Exchange exchange = RunCommand(session, RawCommand(LR"(caf\xC3\xA9\r\nCommandResult 0\r\n)"));
  ASSERT_TRUE(exchange.sent.ok) << Shown(exchange.sent.Text());
  ASSERT_TRUE(exchange.read.ok);
  EXPECT_EQ(exchange.lines, std::vector<std::wstring>{L"caf\u00E9"});
  EXPECT_EQ(exchange.resultCode, 0);
}

TEST_F(SessionTest, StartsFromEveryKindOfProgramPathAndCommFileDirectory) {
  enum class Kind { Plain, ProgramWithBlanks, EmptyProgramFromSearchPath, CommFileDirectoryWithBlanks };
  for (const Kind kind : {Kind::Plain, Kind::ProgramWithBlanks, Kind::EmptyProgramFromSearchPath,
                          Kind::CommFileDirectoryWithBlanks}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::wstring program = SimPath();
    switch (kind) {
    case Kind::Plain:
      break;
    case Kind::ProgramWithBlanks:
      program = CopyOfSimulator(root / "program files", "trc sim").wstring();
      break;
    case Kind::EmptyProgramFromSearchPath: {
      const fs::path bin = CopyOfSimulator(root / "bin", "trc").parent_path();
      SetVariable(L"PATH", bin.wstring() + testing_support::SearchPathSeparator() +
                               hostsim::EnvironmentValue(L"PATH").value_or(L""));
      program.clear();
      break;
    }
    case Kind::CommFileDirectoryWithBlanks:
      UseTemporaryDirectory(root / "temp dir with blanks");
      break;
    }
    ShellSession session(Fast());
    StartFailure failure;
    ASSERT_TRUE(StartClient(session, failure, program)) << Shown(failure.detail);
    EXPECT_TRUE(session.IsRunning());
    EXPECT_EQ(CommFilesLeft(), 0u);
    ExpectAnswers(session);
    EXPECT_TRUE(session.Stop().ok);
    EXPECT_FALSE(session.IsRunning());
  }
}

// A program named "trc" in the host's current folder (a project folder anyone may commit to, say) never
// runs in place of the client: a bare name comes from the absolute folders of PATH alone, and one that
// PATH does not hold fails as a program that cannot be started.
TEST_F(SessionTest, AProgramPlantedInTheCurrentFolderNeverRunsInPlaceOfTheClient) {
  const fs::path planted = root / "project folder";
  fs::create_directories(planted);
  const fs::path rawClient(buildpaths::RawClientPath());
  fs::copy_file(rawClient, planted / ("trc" + rawClient.extension().string()));
  const fs::path plantedRan = root / "planted ran.txt";
  SetVariable(L"RAWCLIENT_TRANSCRIPT", plantedRan.wstring());
  const fs::path bin = CopyOfSimulator(root / "bin", "trc").parent_path();
  const std::wstring searchPath = hostsim::EnvironmentValue(L"PATH").value_or(L"");
  const fs::path current = fs::current_path();
  fs::current_path(planted);
  struct Case {
    std::wstring path; // the search path
    bool starts;
  };
  // An empty and a relative entry stand for the current folder too.
  const std::wstring separator(1, testing_support::SearchPathSeparator());
  const Case cases[] = {
      {L"." + separator + separator + bin.wstring() + separator + searchPath, true},
      {L"." + separator + separator + searchPath, false},
  };
  for (const Case& c : cases) {
    SetVariable(L"PATH", c.path);
    ShellSession session(Fast());
    session.Configure({L"", root.wstring(), L""});
    const StartFailure failure = SplitStartFailure(session.Restart());
    if (c.starts) {
      EXPECT_EQ(failure.headline, L"") << Shown(failure.detail);
      ExpectAnswers(session);
    } else {
      EXPECT_EQ(failure.headline, StartFailed);
      EXPECT_TRUE(failure.detail.rfind(L"Method CreateProcess failed. ", 0) == 0 ||
                  failure.detail.rfind(L"Method execve failed. ", 0) == 0)
          << Shown(failure.detail);
      EXPECT_TRUE(failure.detail.ends_with(L"\r\nThe program was \"trc\".")) << Shown(failure.detail);
    }
    (void)session.Stop();
  }
  fs::current_path(current);
  EXPECT_FALSE(fs::exists(plantedRan)) << "the planted program ran";
}

TEST_F(SessionTest, RestartStopsTheRunningClientAndLeavesNothingOfIt) {
  ShellSession session(Fast());
  StartFailure failure;
  ASSERT_TRUE(StartClient(session, failure));
  const std::size_t handles = testing_support::OpenHandleCount();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(StartClient(session, failure));
  }
  EXPECT_EQ(testing_support::OpenHandleCount(), handles);
  EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
  EXPECT_EQ(CommFilesLeft(), 0u);
  ExpectAnswers(session);
}

// Every call of the launch, made to fail in turn: the exact texts, and nothing left behind.
TEST_F(SessionTest, EachFailingLaunchCallFailsTheStartAndReleasesWhatItMade) {
  const std::size_t handles = testing_support::OpenHandleCount();
  for (const auto& step : platform::seam::LaunchSteps()) {
    SCOPED_TRACE(Shown(std::wstring(platform::seam::CallName(step.call))) + " #" +
                 std::to_string(step.ordinal));
    {
      ShellSession session(Fast());
      platform::seam::FailCall(step.call, AnError, step.ordinal);
      StartFailure failure;
      EXPECT_FALSE(StartClient(session, failure));
      platform::seam::ClearFailures();
      EXPECT_EQ(failure.headline, StartFailed);
      EXPECT_EQ(failure.detail, LaunchFailure(step.call, SimPath()));
      EXPECT_EQ(CommFilesLeft(), 0u);
      EXPECT_FALSE(session.IsRunning());
    }
    EXPECT_EQ(testing_support::OpenHandleCount(), handles);
    EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
  }
}

TEST_F(SessionTest, AProgramOrFolderThatCannotBeUsedIsALaunchFailureWithTheSystemsMessage) {
  struct Case {
    fs::path program;
    fs::path workingDirectory;
  };
  const Case cases[] = {
      {root / "no such folder" / "trc", root},
      {SimPath(), root / "no such working directory"},
  };
  const std::size_t handles = testing_support::OpenHandleCount();
  for (const auto& c : cases) {
    ShellSession session(Fast());
    session.Configure({c.program.wstring(), c.workingDirectory.wstring(), L""});
    StartFailure failure;
    failure = SplitStartFailure(session.Restart());
    EXPECT_NE(failure.headline, L"");
    EXPECT_EQ(failure.headline, StartFailed);
    // The Windows build names CreateProcess, the POSIX build the call of the child that failed.
    EXPECT_TRUE(failure.detail.rfind(L"Method CreateProcess failed. ", 0) == 0 ||
                failure.detail.rfind(L"Method execve failed. ", 0) == 0 ||
                failure.detail.rfind(L"Method chdir failed. ", 0) == 0)
        << Shown(failure.detail);
    EXPECT_GT(failure.detail.size(), std::wstring(L"Method execve failed. ").size());
    EXPECT_TRUE(failure.detail.ends_with(L"\r\nThe program was \"" + c.program.wstring() + L"\"."))
        << Shown(failure.detail);
    EXPECT_EQ(CommFilesLeft(), 0u);
  }
  EXPECT_EQ(testing_support::OpenHandleCount(), handles);
  EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
}

TEST_F(SessionTest, NoCommFileWhenTheSystemGivesNoTemporaryDirectoryOrFile) {
  for (const Call call : {Call::TempDirectory, Call::TempFileCreate}) {
    ShellSession session(Fast());
    platform::seam::FailCall(call, AnError);
    StartFailure failure;
    EXPECT_FALSE(StartClient(session, failure));
    EXPECT_EQ(failure.headline, NoCommFile);
    EXPECT_EQ(failure.detail, L"");
    EXPECT_FALSE(session.IsRunning());
  }
}

TEST_F(SessionTest, AClientGoneRightAfterTheLaunchIsTerminatedAfterStarting) {
  const std::size_t handles = testing_support::OpenHandleCount();
  {
    // A client that keeps its comm file, so that the first check of the start is the running check,
    // however fast the client gets going.
    SetVariable(L"TRCSIM_NEVER_DELETE", L"1");
    ShellSession session(Fast());
    platform::seam::FailCall(Call::ExitCodeQuery, AnError); // the running check right after the launch
    StartFailure failure;
    EXPECT_FALSE(StartClient(session, failure));
    EXPECT_EQ(failure.headline, StartFailed);
    EXPECT_TRUE(failure.detail.starts_with(EndedAfterStart)) << Shown(failure.detail);
    EXPECT_EQ(CommFilesLeft(), 0u);
  }
  EXPECT_EQ(testing_support::OpenHandleCount(), handles);
  EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
}

// A client that ends during its start is noticed at once, with its exit code; one that stays but never
// gets ready fails the start once the checks are used up.
TEST_F(SessionTest, ClientsThatNeverGetReadyFailTheStartAndAreCleanedUp) {
  struct Case {
    const wchar_t* variable;
    const wchar_t* value;
    std::wstring detail;
  };
  const Case cases[] = {
      {L"TRCSIM_EXIT_AT_START", L"3", EndedAfterStart + L" Its exit code was 3."},
      {L"TRCSIM_EXIT_BEFORE_READY_MS", L"30", EndedAfterStart + L" Its exit code was 1."},
      {L"TRCSIM_NEVER_DELETE", L"1", CommFileKept},
  };
  const std::size_t handles = testing_support::OpenHandleCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.variable));
    SetVariable(c.variable, c.value);
    {
      // Checks enough for a minute: the ending clients must not wait for them.
      ShellSession session(Fast(3000, c.detail == CommFileKept ? 40 : 6000));
      StartFailure failure;
      EXPECT_FALSE(StartClient(session, failure));
      EXPECT_EQ(failure.headline, StartFailed);
      EXPECT_EQ(failure.detail, c.detail) << Shown(failure.detail);
      EXPECT_EQ(CommFilesLeft(), 0u);
      EXPECT_FALSE(session.IsRunning());
    }
    SetVariable(c.variable, std::nullopt);
    EXPECT_EQ(testing_support::OpenHandleCount(), handles);
    EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
  }
}

TEST_F(SessionTest, AStopThatFailsBeforeARestartIsReportedAndTheSessionStaysUsable) {
  // A client busy with a command does not end when its input closes, so only the stop can end it.
  SetVariable(L"TRCSIM_HANG_ON", L"hang");
  for (const Call call : {Call::HandleClose, Call::ProcessTerminate}) {
    ShellSession session(Fast());
    StartFailure failure;
    ASSERT_TRUE(StartClient(session, failure));
    ASSERT_TRUE(session.SendCommand(L"hang").ok);
    platform::seam::FailCall(call, AnError);
    EXPECT_FALSE(StartClient(session, failure));
    EXPECT_EQ(failure.headline, StopFailed);
    EXPECT_EQ(failure.detail, Expected(call));
    ASSERT_TRUE(StartClient(session, failure));
    ExpectAnswers(session);
  }
}

TEST_F(SessionTest, StopOfASessionWithoutARunningClientSucceeds) {
  ShellSession never(Fast());
  EXPECT_TRUE(never.Stop().ok);
  EXPECT_FALSE(never.IsRunning());

  ShellSession ended(Fast());
  StartFailure failure;
  ASSERT_TRUE(StartClient(ended, failure));
  ASSERT_TRUE(ended.SendCommand(L"_exit 0").ok);
  std::vector<std::wstring> lines;
  int code = 0;
  EXPECT_FALSE(ended.ReadResponse(code, lines).ok); // the client has gone
  EXPECT_TRUE(ended.Stop().ok);
  EXPECT_FALSE(ended.IsRunning());
  EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
}

// A long session of restarts, some of clients that ended by themselves, holds nothing more at the end.
TEST_F(SessionTest, TwoHundredStartsAndStopsLeakNothing) {
  ShellSession session(Fast());
  StartFailure failure;
  // The session keeps the handle of its last client after a stop, so count with one client behind it.
  ASSERT_TRUE(StartClient(session, failure));
  ASSERT_TRUE(session.Stop().ok);
  const std::size_t handles = testing_support::OpenHandleCount();
  for (int cycle = 0; cycle < 200; ++cycle) {
    ASSERT_TRUE(StartClient(session, failure))
        << cycle << " " << Shown(failure.headline + L" " + failure.detail);
    if (cycle % 4 == 0) {
      ASSERT_TRUE(session.SendCommand(L"_exit 0").ok);
      continue; // the next start releases a client that ended by itself
    }
    ASSERT_TRUE(session.Stop().ok) << cycle;
  }
  (void)session.Stop();
  ASSERT_TRUE(StartClient(session, failure));
  ASSERT_TRUE(session.Stop().ok);
  EXPECT_EQ(testing_support::OpenHandleCount(), handles);
  EXPECT_EQ(testing_support::ZombieChildCount(), 0u);
  EXPECT_EQ(CommFilesLeft(), 0u);
}

} // namespace

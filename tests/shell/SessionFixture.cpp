/*
 * Gives each test a folder and environment of its own, and drives a session through a start, a
 * command and its answer. SetUp clears the simulator's switches and empties the test's folder.
 * Variable changes go through SetVariable, which keeps the value from before the first change so
 * that TearDown can put it back. The free functions run the session's calls in their required
 * order and stop at the first one that fails, leaving the outcome for the test to check.
 */
#include "SessionFixture.h"

#include <cstdio>
#include <fstream>

#include "BuildPaths.h"
#include "HostOs.h"
#include "platform/clock.h"
#include "platform/seam.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// A switch missing from this list would keep a value set outside the tests, since SetUp clears
// just these.
const wchar_t* const SimulatorSwitches[] = {
    L"TRCSIM_TRANSCRIPT",   L"TRCSIM_EXIT_AT_START",  L"TRCSIM_EXIT_BEFORE_READY_MS",
    L"TRCSIM_NEVER_DELETE", L"TRCSIM_READY_DELAY_MS", L"TRCSIM_HANG_ON",
    L"TRCSIM_DIE_ON",       L"TRCSIM_LINE_DELAY_MS",  L"TRCSIM_SPLIT_WRITES",
    L"TRCSIM_MARKER",       L"TRCSIM_NO_MARKER",      L"TRCSIM_INVALID_UTF8",
    L"TRCSIM_SYNTH_STATUS", L"TRCSIM_VERSION",
};

} // namespace

void SessionTest::SetUp() {
  platform::seam::ClearFailures();
  for (const wchar_t* name : SimulatorSwitches) {
    SetVariable(name, std::nullopt);
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Names of parameterized tests hold slashes, which would nest folders: "Suite/0" becomes
  // "Suite-0".
  for (char& c : name) {
    if (c == '/') {
      c = '-';
    }
  }
  root = fs::path(buildpaths::TempRoot()) / ("shell-" + name);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root);
  UseTemporaryDirectory(root / "tmp");
  transcript = root / "transcript.txt";
  SetVariable(L"TRCSIM_TRANSCRIPT", transcript.wstring());
}

void SessionTest::TearDown() {
  platform::seam::ClearFailures();
  for (const auto& [name, value] : saved_) {
    (void)hostsim::SetEnvironmentValue(name, value ? std::optional<std::wstring_view>(*value) : std::nullopt);
  }
}

Timings SessionTest::Fast(int idleLimitMs, int commFileChecks) {
  Timings timings;
  timings.idleLimitMs = idleLimitMs;
  timings.commFileChecks = commFileChecks;
  return timings;
}

void SessionTest::SetVariable(const std::wstring& name, std::optional<std::wstring> value) {
  // Only the first change saves the old value. SetUp already sets TMP, so a test that sets it
  // again must not save the fixture's directory as the original.
  if (saved_.find(name) == saved_.end()) {
    saved_[name] = hostsim::EnvironmentValue(name);
  }
  (void)hostsim::SetEnvironmentValue(name, value ? std::optional<std::wstring_view>(*value) : std::nullopt);
}

// The POSIX build asks TMPDIR, the Windows build TMP (then TEMP).
void SessionTest::UseTemporaryDirectory(const fs::path& directory) {
  fs::create_directories(directory);
  temporaryDirectory = directory;
  for (const wchar_t* name : {L"TMPDIR", L"TMP", L"TEMP"}) {
    SetVariable(name, directory.wstring());
  }
}

std::wstring SessionTest::SimPath() {
  return buildpaths::TrcSimPath();
}

StartFailure SplitStartFailure(const Outcome& started) {
  if (started.ok) {
    return {};
  }
  return {started.headline, started.cause};
}

bool SessionTest::StartClient(ShellSession& session, StartFailure& failure, const std::wstring& program,
                              const std::wstring& extraArguments) {
  session.Configure({program, root.wstring(), extraArguments});
  const Outcome restarted = session.Restart();
  failure = SplitStartFailure(restarted);
  const bool started = restarted.ok;
  if (!started) {
    // Some tests expect the failure; for the others this line says why the start failed.
    std::fprintf(stderr, "start failed: %s | %s\n", platform::ToUtf8(failure.headline).c_str(),
                 platform::ToUtf8(failure.detail).c_str());
  }
  return started;
}

// After a failed send nothing is read: resultCode stays -100 and read keeps its default, so check
// sent first.
Exchange RunCommand(ShellSession& session, std::wstring_view command) {
  Exchange exchange;
  exchange.sent = session.SendCommand(command);
  if (exchange.sent.ok) {
    exchange.read = session.ReadResponse(exchange.resultCode, exchange.lines);
  }
  return exchange;
}

Outcome ReadLiveToEnd(ShellSession& session, std::wstring& text, bool& done) {
  done = false;
  // 2000 looks with 5 ms between them allow about 10 seconds. Running out of looks still returns
  // success, with done false, so callers must check both.
  for (int attempt = 0; attempt < 2000 && !done; ++attempt) {
    auto read = session.AppendLive(text, done);
    if (!read.ok) {
      return read;
    }
    if (!done) {
      platform::SleepMilliseconds(5);
    }
  }
  return Outcome::Success();
}

std::vector<std::string> SessionTest::TranscriptLines() const {
  std::vector<std::string> lines;
  std::ifstream file(transcript, std::ios::binary);
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::size_t SessionTest::CommFilesLeft() const {
  std::size_t count = 0;
  std::error_code ignored;
  // A directory that cannot be opened counts as holding no comm files, because the error is
  // ignored and the loop has nothing to visit.
  for (const auto& entry : fs::directory_iterator(temporaryDirectory, ignored)) {
    if (entry.path().filename().string().rfind("scm", 0) == 0) {
      ++count;
    }
  }
  return count;
}

std::wstring RawCommand(std::wstring_view text) {
  std::wstring command = L"_raw \"";
  command += text;
  command += L"\"";
  return command;
}

std::string Shown(const std::wstring& text) {
  std::string shown;
  for (const wchar_t c : text) {
    // The lower bound matters where wchar_t is signed; it also turns a null character into '?'.
    shown += c > 0 && c < 128 ? static_cast<char>(c) : '?';
  }
  return shown;
}

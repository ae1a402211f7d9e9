/*
 * Gives each test a newly made repository and workspace, a running shell session in that
 * workspace, and an environment that is put back afterwards. Setup changes the environment before
 * it launches a client, because a client reads its switches, temporary folder and transcript path
 * from there. Tests then send commands through the shared session and read back lines and a result
 * code, while the transcript file shows what arrived at the other end. The saved variables and the
 * count of transcript lines already taken carry over between calls within one test.
 */
#include "ClientFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "HostOs.h"
#include "commands/Quoting.h"
#include "commands/TextLines.h"
#include "platform/clock.h"
#include "platform/path_style.h"
#include "platform/process.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Every switch of the simulated client that a test of another kind may have left set.
const wchar_t* const ClientSwitches[] = {
    L"TRCSIM_EXIT_AT_START", L"TRCSIM_EXIT_BEFORE_READY_MS",
    L"TRCSIM_NEVER_DELETE",  L"TRCSIM_READY_DELAY_MS",
    L"TRCSIM_HANG_ON",       L"TRCSIM_DIE_ON",
    L"TRCSIM_LINE_DELAY_MS", L"TRCSIM_SPLIT_WRITES",
    L"TRCSIM_MARKER",        L"TRCSIM_NO_MARKER",
    L"TRCSIM_INVALID_UTF8",  L"TRCSIM_SYNTH_STATUS",
    L"TRCSIM_VERSION",       L"TRCSIM_USER",
};

// The path of a wide name: through UTF-8, which converts whatever the C library's locale.
fs::path PathOf(const std::wstring& name) {
  const std::string utf8 = platform::ToUtf8(name);
  // The char8_t string marks the bytes as UTF-8; a plain std::string would be taken in the
  // platform's native narrow encoding.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A program argument in the form the Windows command line takes (our paths end in no backslash).
std::wstring Argument(const std::wstring& value) {
  return L"\"" + value + L"\"";
}

} // namespace

Timings ClientTest::ShortLimits() {
  Timings timings;
  timings.idleLimitMs = 20000; // a failing read ends soon; the client under wine is slow to answer at first
  timings.commFileChecks = 3000;
  return timings;
}

void ClientTest::SetUp() {
  for (const wchar_t* name : ClientSwitches) {
    SetVariable(name, std::nullopt);
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("commands-") + info->test_suite_name() + "-" + info->name();
  // Parameterised tests have '/' in their names, which would split the one folder into nested
  // ones: "Suite/0" becomes "Suite-0".
  for (char& c : name) {
    if (c == '/') {
      c = '-';
    }
  }
  root = fs::path(buildpaths::TempRoot()) / name;
  std::error_code ignored;
  // TearDown leaves the folder in place, so an earlier run's files may still be here. The
  // error_code overload does not throw when the deletion fails.
  fs::remove_all(root, ignored);
  fs::create_directories(root / L"tmp");
  for (const wchar_t* variable : {L"TMPDIR", L"TMP", L"TEMP"}) {
    SetVariable(variable, (root / L"tmp").wstring());
  }
  transcript = root / L"transcript.txt";
  SetVariable(L"TRCSIM_TRANSCRIPT", transcript.wstring());

  repository = root / L"repo";
  workspace = root / L"ws";
  // The order matters: the workspace is created from the repository, and the session runs in the
  // workspace. A failed assertion skips the test body, but TearDown still runs and restores the
  // variables.
  ASSERT_TRUE(
      RunSetup({L"repository", L"create", repository.wstring(), L"--name=audio", L"--lockable=*.wav"}));
  ASSERT_TRUE(
      RunSetup({L"workspace", L"create", workspace.wstring(), repository.wstring(), L"--user=alice"}));
  ASSERT_TRUE(StartIn(session, workspace));
}

void ClientTest::TearDown() {
  (void)session.Stop();
  // An empty optional stands for a variable that was not set before the test.
  for (const auto& [name, value] : saved_) {
    (void)hostsim::SetEnvironmentValue(name, value ? std::optional<std::wstring_view>(*value) : std::nullopt);
  }
}

void ClientTest::SetVariable(const std::wstring& name, std::optional<std::wstring> value) {
  // Only the first change saves the old value. If SetUp clears a switch and the test then sets it
  // twice, the value from before SetUp is still the one restored.
  if (saved_.find(name) == saved_.end()) {
    saved_[name] = hostsim::EnvironmentValue(name);
  }
  (void)hostsim::SetEnvironmentValue(name, value ? std::optional<std::wstring_view>(*value) : std::nullopt);
}

// Success is judged by the text "Created the" in the output, not by an exit code. A failed launch
// returns early and leaves `output` untouched.
bool ClientTest::RunSetup(const std::vector<std::wstring>& arguments, std::string* output) {
  std::wstring commandLine = Argument(buildpaths::TrcSimPath());
  for (const std::wstring& argument : arguments) {
    commandLine += L' ' + Argument(argument);
  }
  platform::ChildProcess child;
  const StepResult launched = platform::LaunchProcess(commandLine, root.wstring(), child);
  EXPECT_TRUE(launched.ok) << platform::ToUtf8(launched.text);
  if (!launched.ok) {
    return false;
  }
  (void)child.input.Close();
  std::string text;
  char buffer[4096];
  // The program may write its last line between an empty read and the running check, so once it has
  // ended the pipe is read until it is empty before the output counts as complete.
  bool ended = false;
  // At most 6000 passes (30000 / 5). A pass that reads data counts 5 as well, although it does not
  // sleep.
  for (int waited = 0; waited < 30000; waited += 5) {
    std::size_t count = 0;
    const bool read = child.output.ReadAvailable(buffer, sizeof(buffer), count).ok;
    text.append(buffer, count);
    // An empty read ends the loop only if the read failed or an earlier pass saw the program
    // ended.
    if (count == 0 && (!read || ended)) {
      break;
    }
    if (count == 0) {
      ended = !child.process.IsRunning();
      if (!ended) {
        platform::SleepMilliseconds(5);
      }
    }
  }
  if (output != nullptr) {
    *output = text;
  }
  const bool created = text.find("Created the") != std::string::npos;
  EXPECT_TRUE(created) << text;
  return created;
}

bool ClientTest::StartIn(ShellSession& shell, const fs::path& directory) {
  shell.Configure({buildpaths::TrcSimPath(), directory.wstring(), L""});
  const Outcome started = shell.Restart();
  EXPECT_TRUE(started.ok) << platform::ToUtf8(started.Text());
  return started.ok;
}

std::wstring ClientTest::In(std::wstring_view relative) const {
  std::wstring path = workspace.wstring() + platform::PathSeparator + std::wstring(relative);
  // On Windows "Audio/a.wav" becomes "<workspace>\Audio\a.wav"; where the separator is '/',
  // nothing changes.
  std::replace(path.begin(), path.end(), L'/', platform::PathSeparator);
  return path;
}

void ClientTest::WriteFile(const std::wstring& path, std::string_view content) {
  fs::create_directories(PathOf(path).parent_path());
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the next command looks at the file.
  std::ofstream(PathOf(path), std::ios::binary) << content;
}

std::string ClientTest::ReadFile(const std::wstring& path) {
  std::ifstream in{PathOf(path), std::ios::binary};
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::wstring> ClientTest::Run(std::wstring_view command, int* resultCode) {
  const Outcome sent = session.SendCommand(command);
  EXPECT_TRUE(sent.ok) << platform::ToUtf8(sent.Text());
  // When sending fails, nothing is read and `*resultCode` keeps the caller's value.
  return sent.ok ? ReadStarted(resultCode) : std::vector<std::wstring>{};
}

std::vector<std::wstring> ClientTest::ReadStarted(int* resultCode) {
  int code = -1;
  std::vector<std::wstring> lines;
  const Outcome read = session.ReadResponse(code, lines);
  EXPECT_TRUE(read.ok) << platform::ToUtf8(read.Text());
  if (resultCode != nullptr) {
    *resultCode = code;
  }
  return lines;
}

void ClientTest::Commit(const std::vector<std::wstring>& relatives) {
  std::wstring add = L"add";
  std::wstring checkin = L"checkin";
  for (const std::wstring& relative : relatives) {
    // The content is derived from the relative name, so files with different names differ in
    // content.
    WriteFile(In(relative), "content of " + platform::ToUtf8(relative));
    add += L' ' + Quoted(In(relative));
    checkin += L' ' + Quoted(In(relative));
  }
  int code = -1;
  const std::vector<std::wstring> added = Run(add + L" --parents", &code);
  EXPECT_EQ(code, 0) << platform::ToUtf8(JoinLines(added));
  const std::vector<std::wstring> checkedIn = Run(checkin, &code);
  EXPECT_EQ(code, 0) << platform::ToUtf8(JoinLines(checkedIn));
}

std::vector<std::wstring> ClientTest::TakeTranscript() {
  std::ifstream in{transcript, std::ios::binary};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  // Only lines ended by '\n' are taken; a last line still being written waits for a later call.
  // Cutting the bytes before decoding is sound because no multi-byte UTF-8 character contains that
  // byte.
  for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
    lines.push_back(platform::FromUtf8(std::string_view(bytes).substr(start, end - start)));
    start = end + 1;
  }
  // With 3 lines seen and 5 in the file, the last 2 are returned. The minimum keeps the start
  // within the vector if the file has become shorter.
  std::vector<std::wstring> fresh(
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(transcriptSeen_, lines.size())), lines.end());
  transcriptSeen_ = lines.size();
  return fresh;
}

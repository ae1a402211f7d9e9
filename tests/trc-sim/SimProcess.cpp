// OS file of the trc-sim tests: starting the simulator on pipes with Win32 or POSIX calls.
#include "SimProcess.h"

#include "platform/process.h"
#include "platform/text.h"

#include "Text.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <map>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace simtest {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative: 0 means the deadline has passed. That matters to poll, which would take a
// negative wait as endless.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

#ifdef _WIN32

// Made only by a Start that succeeded, so a null `handles_` means there is no child. A null
// `input` means the child's input was closed; `ended` tells the end of the output from a mere
// timeout, since ReadSome returns an empty string for both.
struct SimProcess::Handles {
  HANDLE process = nullptr;
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  bool ended = false;
};

namespace {

// Merges this process's variables with `extra`, whose values win because they are stored last. The
// result is the form CreateProcessW expects: with A=1 inherited and A=2 in `extra`, the block
// holds A=2, a null, and one more null that ends the list.
std::wstring EnvironmentBlock(const Environment& extra) {
  std::map<std::wstring, std::wstring> values;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* p = strings; *p != L'\0'; p += wcslen(p) + 1) {
      const std::wstring entry(p);
      // Windows keeps entries whose name itself begins with '=', such as the current folder of a
      // drive, so the search starts at the second character.
      const auto equals = entry.find(L'=', 1);
      if (equals != std::wstring::npos)
        values[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const auto& [name, value] : extra)
    values[trcsim::WideFromUtf8(name)] = trcsim::WideFromUtf8(value);
  std::wstring block;
  for (const auto& [name, value] : values)
    block += name + L"=" + value + L'\0';
  block += L'\0';
  return block;
}

} // namespace

bool SimProcess::Start(const std::string& commandLine, const std::string& workingDirectory,
                       const Environment& extra) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0))
    return false;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0))
    return false;
  // Both pipes were created inheritable for the child's sake. This process's ends must stay out of
  // the child: if it held a copy of `inWrite`, it would never see its input end after CloseInput.
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = outWrite;
  PROCESS_INFORMATION info{};
  std::wstring line = trcsim::WideFromUtf8(commandLine);
  std::wstring block = EnvironmentBlock(extra);
  const std::wstring directory = trcsim::WideFromUtf8(workingDirectory);
  // The program is taken from the command line, which must be a writable buffer because
  // CreateProcessW may change it. Handle inheritance has to be on for the standard handles to
  // reach the child, and the Unicode flag matches the wide environment block.
  const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(),
                                      directory.empty() ? nullptr : directory.c_str(), &startup, &info);
  // The child has its own copies now. Keeping `outWrite` open here would hold the output pipe open
  // after the child's exit, and ReadSome would never notice the end. Closing before the check
  // below serves the failure path too.
  CloseHandle(inRead);
  CloseHandle(outWrite);
  if (!created) {
    CloseHandle(inWrite);
    CloseHandle(outRead);
    return false;
  }
  CloseHandle(info.hThread);
  handles_ = new Handles{info.hProcess, inWrite, outRead, false};
  return true;
}

bool SimProcess::Write(std::string_view bytes) {
  if (handles_ == nullptr || handles_->input == nullptr)
    return false;
  DWORD written = 0;
  return WriteFile(handles_->input, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

void SimProcess::CloseInput() {
  if (handles_ != nullptr && handles_->input != nullptr) {
    // This is the end of input for a child that reads the pipe; the null afterwards makes a second
    // call, such as the destructor's, do nothing.
    CloseHandle(handles_->input);
    handles_->input = nullptr;
  }
}

std::string SimProcess::ReadSome(int waitMs) {
  if (handles_ == nullptr || handles_->ended)
    return std::string();
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  while (true) {
    DWORD available = 0;
    // ReadFile would block on an empty pipe and overrun `waitMs`, so the loop looks first. The
    // look fails once the pipe is broken, which is how the end of the output shows.
    if (!PeekNamedPipe(handles_->output, nullptr, 0, nullptr, &available, nullptr)) {
      handles_->ended = true;
      return std::string();
    }
    if (available > 0) {
      // At most 64 KiB per call; whatever is left stays in the pipe for the next one.
      std::string bytes(available < 65536 ? available : 65536, '\0');
      DWORD got = 0;
      if (!ReadFile(handles_->output, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))
        return std::string();
      bytes.resize(got);
      return bytes;
    }
    if (RemainingMs(deadline) == 0)
      return std::string();
    Sleep(1);
  }
}

std::optional<int> SimProcess::WaitForExit(int waitMs) {
  if (handles_ == nullptr)
    return std::nullopt;
  if (WaitForSingleObject(handles_->process, static_cast<DWORD>(waitMs)) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(handles_->process, &code);
  return static_cast<int>(code);
}

bool SimProcess::Running() {
  return handles_ != nullptr && WaitForSingleObject(handles_->process, 0) == WAIT_TIMEOUT;
}

void SimProcess::Kill() {
  if (handles_ == nullptr)
    return;
  if (Running())
    TerminateProcess(handles_->process, 1);
  // TerminateProcess only starts the termination, so the end is awaited here, for five seconds at
  // most.
  WaitForSingleObject(handles_->process, 5000);
}

SimProcess::~SimProcess() {
  if (handles_ == nullptr)
    return;
  Kill();
  CloseInput();
  CloseHandle(handles_->output);
  CloseHandle(handles_->process);
  delete handles_;
}

#else

// A descriptor of -1 is closed or was never opened. `exitCode` is kept because the system hands
// out a child's status once; later calls answer from here.
struct SimProcess::Handles {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  bool ended = false;
  std::optional<int> exitCode;
};

namespace {

// The plug-in's launcher splits a command line by the Windows rules on every system.
std::vector<std::string> SplitLikeTheLauncher(const std::string& commandLine) {
  std::vector<std::string> words;
  for (const auto& word : platform::SplitCommandLine(platform::FromUtf8(commandLine))) {
    words.push_back(platform::ToUtf8(word));
  }
  return words;
}

void CloseOnExec(int fd) {
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

bool SimProcess::Start(const std::string& commandLine, const std::string& workingDirectory,
                       const Environment& extra) {
  // A child that has gone must show as a failed write here, not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  // Everything that allocates memory happens before the fork, so that the child only needs dup2,
  // chdir, execve and _exit. The pointer lists refer to the strings in `words` and `environment`,
  // which must not change until then.
  std::vector<std::string> words = SplitLikeTheLauncher(commandLine);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool overridden = false;
    for (const auto& [name, value] : extra)
      overridden = overridden || entry.rfind(name + "=", 0) == 0;
    if (!overridden)
      environment.push_back(entry);
  }
  for (const auto& [name, value] : extra)
    environment.push_back(name + "=" + value);
  std::vector<char*> argv;
  for (auto& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  int inPipe[2];
  int outPipe[2];
  if (pipe(inPipe) != 0)
    return false;
  if (pipe(outPipe) != 0)
    return false;
  // The child's copies of this process's ends vanish at execve; otherwise the child would hold its
  // own input open and never see it end.
  CloseOnExec(inPipe[1]);
  CloseOnExec(outPipe[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(outPipe[1], 2);
    // By now Start is returning true in the parent, so a failure here shows only as exit code 126
    // or 127 from WaitForExit. _exit skips the exit handlers and buffered output copied from the
    // test program.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
      _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  if (pid < 0) {
    close(inPipe[1]);
    close(outPipe[0]);
    return false;
  }
  handles_ = new Handles{pid, inPipe[1], outPipe[0], false, std::nullopt};
  return true;
}

bool SimProcess::Write(std::string_view bytes) {
  if (handles_ == nullptr || handles_->input < 0)
    return false;
  // A pipe may take just part of the bytes, so the rest is offered again; a signal that interrupts
  // the call is no failure.
  while (!bytes.empty()) {
    const ssize_t written = write(handles_->input, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void SimProcess::CloseInput() {
  if (handles_ != nullptr && handles_->input >= 0) {
    close(handles_->input);
    handles_->input = -1;
  }
}

std::string SimProcess::ReadSome(int waitMs) {
  if (handles_ == nullptr || handles_->ended)
    return std::string();
  pollfd poller{handles_->output, POLLIN, 0};
  // A timeout leaves `ended` unset. When the child's side closes, poll wakes as well, and the read
  // below then returns 0 and marks the end.
  if (poll(&poller, 1, waitMs) <= 0)
    return std::string();
  std::string bytes(65536, '\0');
  const ssize_t got = read(handles_->output, bytes.data(), bytes.size());
  if (got <= 0) {
    handles_->ended = true;
    return std::string();
  }
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

std::optional<int> SimProcess::WaitForExit(int waitMs) {
  if (handles_ == nullptr)
    return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  while (!handles_->exitCode) {
    int status = 0;
    // waitpid has no time limit, so it is asked without blocking every 2 ms. It comes before the
    // deadline check, so a wait of 0 still looks once.
    const pid_t done = waitpid(handles_->pid, &status, WNOHANG);
    if (done == handles_->pid) {
      // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
      handles_->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (RemainingMs(deadline) == 0)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return handles_->exitCode;
}

bool SimProcess::Running() {
  return handles_ != nullptr && !WaitForExit(0);
}

void SimProcess::Kill() {
  // Once the status has been collected, the system may give the process id to another process, so
  // no signal may be sent to it.
  if (handles_ == nullptr || handles_->exitCode)
    return;
  kill(handles_->pid, SIGKILL);
  WaitForExit(5000);
}

SimProcess::~SimProcess() {
  if (handles_ == nullptr)
    return;
  Kill();
  CloseInput();
  close(handles_->output);
  delete handles_;
}

#endif

std::string SimProcess::ReadUntilSuffix(std::string_view suffix, int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  std::string all;
  // The tail of all the collected text is compared, so a suffix split over two reads is still
  // found. Text that follows the suffix in the same read hides it, and an empty suffix returns at
  // once without reading.
  while (all.size() < suffix.size() || all.compare(all.size() - suffix.size(), suffix.size(), suffix) != 0) {
    const int left = RemainingMs(deadline);
    if (left == 0)
      break;
    const std::string some = ReadSome(left);
    if (some.empty() && (handles_ == nullptr || handles_->ended))
      break;
    all += some;
  }
  return all;
}

std::string SimProcess::ReadAnswer(int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  std::string all;
  while (true) {
    // Only a line closed by CR LF counts, so a result code cut in two by a read is not taken for
    // whole. In "a\r\nCommandResult 0\r\n" the search for the previous line end starts before the
    // final one, finds position 1, and the last line starts at 3.
    if (all.size() >= 2 && all.compare(all.size() - 2, 2, "\r\n") == 0) {
      const auto previous = all.rfind("\r\n", all.size() - 3);
      const std::size_t start = previous == std::string::npos ? 0 : previous + 2;
      if (all.compare(start, 13, "CommandResult") == 0)
        return all;
    }
    const int left = RemainingMs(deadline);
    if (left == 0)
      return all;
    const std::string some = ReadSome(left);
    if (some.empty() && (handles_ == nullptr || handles_->ended))
      return all;
    all += some;
  }
}

// For "a\r\nCommandResult 3\r\n" the lines are just "a" and the code is 3. Text without a closing
// CR LF still becomes a line, so a partial answer keeps what came, with code -1.
Exchange ParseAnswer(std::string raw) {
  Exchange exchange;
  std::size_t start = 0;
  while (start < raw.size()) {
    auto end = raw.find("\r\n", start);
    if (end == std::string::npos)
      end = raw.size();
    exchange.lines.push_back(raw.substr(start, end - start));
    start = end + 2;
  }
  if (!exchange.lines.empty() && exchange.lines.back().rfind("CommandResult", 0) == 0) {
    const std::string marker = exchange.lines.back();
    exchange.lines.pop_back();
    // The word has 13 characters and one separating character follows, so the number starts at
    // index 14.
    exchange.code = marker.size() > 14 ? std::atoi(marker.c_str() + 14) : -1;
  }
  exchange.raw = std::move(raw);
  return exchange;
}

Exchange Ask(SimProcess& process, std::string_view command, int waitMs) {
  // Output left unread from before would be taken into this answer, so commands must go one at a
  // time, each with its answer read.
  process.Write(std::string(command) + "\r\n");
  return ParseAnswer(process.ReadAnswer(waitMs));
}

} // namespace simtest

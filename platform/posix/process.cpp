// POSIX build: pipe2, fcntl, fork, execve, waitpid, kill, read, poll, write, close and the SIGPIPE mask.
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/seam.h"
#include "platform/text.h"

extern char** environ;

namespace platform {
namespace {

int Fd(const PipeEnd& end) {
  return static_cast<int>(end.native());
}

StepResult Failed(const wchar_t* name, int code) {
  return SystemFailure(name, static_cast<SystemErrorCode>(code));
}

// What the child writes to the report pipe when it cannot become the program.
enum class ChildStep : int { Fork = 1, Fcntl, Dup2, Chdir, Execve };

struct ChildReport {
  ChildStep step;
  int error;
};

const wchar_t* ChildStepName(ChildStep step) {
  switch (step) {
  case ChildStep::Fork:
    return L"fork";
  case ChildStep::Fcntl:
    return L"fcntl";
  case ChildStep::Dup2:
    return L"dup2";
  case ChildStep::Chdir:
    return L"chdir";
  case ChildStep::Execve:
    return L"execve";
  }
  return L"execve";
}

// Everything the child needs, prepared before fork: after fork only async-signal-safe calls are made.
struct ExecPlan {
  std::vector<std::string> candidates; // where to look for the program: its path, or the folders of PATH
  std::vector<std::string> argumentTexts;
  std::vector<char*> argv;
  std::string workingDirectory;
  char** envp = environ;
};

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

// A relative candidate is taken from our current directory, as on Windows, not from the child's.
std::string Absolute(const std::string& path, const std::string& current) {
  if (path.empty() || path.front() == '/' || current.empty()) {
    return path;
  }
  std::string absolute = current;
  absolute.push_back('/');
  absolute.append(path);
  return absolute;
}

ExecPlan MakePlan(const std::wstring& commandLine, const std::wstring& workingDirectory) {
  ExecPlan plan;
  for (const auto& argument : SplitCommandLine(commandLine)) {
    plan.argumentTexts.push_back(ToUtf8(argument));
  }
  for (auto& text : plan.argumentTexts) {
    plan.argv.push_back(text.data());
  }
  plan.argv.push_back(nullptr);
  plan.workingDirectory = ToUtf8(workingDirectory);

  const std::string& program = plan.argumentTexts.front();
  const std::string current = CurrentDirectory();
  if (program.empty() || program.find('/') != std::string::npos) {
    plan.candidates.push_back(Absolute(program, current));
    return plan;
  }
  std::string searchPath;
  if (const char* value = std::getenv("PATH")) {
    searchPath = value;
  } else {
    searchPath.resize(confstr(_CS_PATH, nullptr, 0));
    (void)confstr(_CS_PATH, searchPath.data(), searchPath.size());
    searchPath.resize(std::strlen(searchPath.c_str()));
  }
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = searchPath.find(':', begin);
    std::string directory =
        searchPath.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // An empty or relative entry would find the program in our current directory (a project folder, say)
    // instead of where the system keeps its programs: only absolute folders are searched.
    if (!directory.empty() && directory.front() == '/') {
      directory.push_back('/');
      directory.append(program);
      plan.candidates.push_back(directory);
    }
    if (end == std::string::npos) {
      break;
    }
    begin = end + 1;
  }
  return plan;
}

[[noreturn]] void ReportAndExit(int reportFd, ChildStep step, int error) {
  const ChildReport report{step, error};
  while (write(reportFd, &report, sizeof report) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// A descriptor below 3 would be overwritten by the dup2 calls that make the standard handles.
int AboveStandardHandles(int fd, int reportFd) {
  if (fd >= 3) {
    return fd;
  }
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (moved < 0) {
    ReportAndExit(reportFd, ChildStep::Fcntl, errno);
  }
  return moved;
}

// Runs in the child between fork and exec.
[[noreturn]] void BecomeProgram(const ExecPlan& plan, int stdinFd, int stdoutFd, int reportFd) {
  reportFd = AboveStandardHandles(reportFd, reportFd);
  stdinFd = AboveStandardHandles(stdinFd, reportFd);
  stdoutFd = AboveStandardHandles(stdoutFd, reportFd);
  if (dup2(stdinFd, 0) < 0 || dup2(stdoutFd, 1) < 0 || dup2(stdoutFd, 2) < 0) {
    ReportAndExit(reportFd, ChildStep::Dup2, errno);
  }
  if (!plan.workingDirectory.empty() && chdir(plan.workingDirectory.c_str()) != 0) {
    ReportAndExit(reportFd, ChildStep::Chdir, errno);
  }
  int error = ENOENT;
  bool deniedSomewhere = false;
  for (const auto& candidate : plan.candidates) {
    execve(candidate.c_str(), plan.argv.data(), plan.envp);
    error = errno;
    if (error == EACCES) {
      deniedSomewhere = true;
    } else if (error != ENOENT && error != ENOTDIR && error != ENAMETOOLONG && error != ELOOP) {
      break;
    }
  }
  if (deniedSomewhere && (error == ENOENT || error == ENOTDIR)) {
    error = EACCES;
  }
  ReportAndExit(reportFd, ChildStep::Execve, error);
}

StepResult CreatePipe(PipeEnd& readEnd, PipeEnd& writeEnd) {
  int fds[2] = {-1, -1};
  if (seam::ShouldFail(seam::Call::PipeCreate) || pipe2(fds, O_CLOEXEC) != 0) {
    return SystemFailure(L"pipe2");
  }
  readEnd = PipeEnd(fds[0]);
  writeEnd = PipeEnd(fds[1]);
  return StepResult::Success();
}

std::optional<long long> ExitCodeOf(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return std::nullopt;
}

std::optional<long long> Reap(pid_t pid) {
  int status = 0;
  pid_t answer = 0;
  while ((answer = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return answer == pid ? ExitCodeOf(status) : std::nullopt;
}

// The child's standard handles: the two pipes for a client we talk to; for a program that we let go,
// the null device, because a program that writes to a pipe nobody reads would be killed by SIGPIPE.
struct ChildHandles {
  PipeReader ourOutput;
  PipeEnd childOutput;
  PipeEnd childInput;
  PipeWriter ourInput;
};

StepResult MakeHandles(bool letGo, ChildHandles& handles) {
  if (letGo) {
    const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      return SystemFailure(L"open");
    }
    handles.childOutput = PipeEnd(fd);
    return StepResult::Success();
  }
  if (auto made = CreatePipe(handles.ourOutput, handles.childOutput); !made.ok) {
    return made;
  }
  if (auto made = CreatePipe(handles.childInput, handles.ourInput); !made.ok) {
    return made;
  }
  // Our reads never wait: an empty pipe answers at once; nor do our writes: a full pipe is seen, so that
  // the writer can read the child's output meanwhile.
  for (const int fd : {Fd(handles.ourOutput), Fd(handles.ourInput)}) {
    if (seam::ShouldFail(seam::Call::HandleFlags) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
      return SystemFailure(L"fcntl");
    }
  }
  return StepResult::Success();
}

StepResult Launch(const std::wstring& commandLine, const std::wstring& workingDirectory, bool letGo,
                  ChildProcess* child) {
  const ExecPlan plan = MakePlan(commandLine, workingDirectory);
  ChildHandles handles;
  if (auto made = MakeHandles(letGo, handles); !made.ok) {
    return made;
  }
  PipeEnd reportRead, reportWrite;
  if (auto made = CreatePipe(reportRead, reportWrite); !made.ok) {
    return made;
  }
  const int childOutput = Fd(handles.childOutput);
  const int childInput = letGo ? childOutput : Fd(handles.childInput);
  const int reportFd = Fd(reportWrite);

  if (seam::ShouldFail(seam::Call::ProcessCreate)) {
    return SystemFailure(L"fork");
  }
  const pid_t pid = fork();
  if (pid < 0) {
    return SystemFailure(L"fork");
  }
  if (pid == 0) {
    if (letGo) {
      // The program becomes a grandchild that nobody has to wait for; its parent ends at once.
      const pid_t grandchild = fork();
      if (grandchild < 0) {
        ReportAndExit(reportFd, ChildStep::Fork, errno);
      }
      if (grandchild > 0) {
        _exit(0);
      }
    }
    BecomeProgram(plan, childInput, childOutput, reportFd);
  }
  // From here on a failure kills and reaps the child when `process` goes.
  Process process(pid);

  for (PipeEnd* end : {&handles.childOutput, &handles.childInput, &reportWrite}) {
    if (auto closed = end->Close(); !closed.ok) {
      return closed;
    }
  }
  ChildReport report{};
  ssize_t got = 0;
  if (seam::ShouldFail(seam::Call::PipeRead)) {
    return SystemFailure(L"read");
  }
  while ((got = read(Fd(reportRead), &report, sizeof report)) < 0 && errno == EINTR) {
  }
  if (got < 0) {
    return SystemFailure(L"read");
  }
  if (auto closed = reportRead.Close(); !closed.ok) {
    return closed;
  }
  if (letGo) {
    process.Release(); // reaps the intermediate parent, which has ended
  }
  if (got == static_cast<ssize_t>(sizeof report)) {
    return Failed(ChildStepName(report.step), report.error);
  }
  if (child != nullptr) {
    child->process = std::move(process);
    child->output = std::move(handles.ourOutput);
    child->input = std::move(handles.ourInput);
  }
  return StepResult::Success();
}

} // namespace

StepResult PipeEnd::Close() {
  if (!open_) {
    return StepResult::Success();
  }
  open_ = false;
  const bool planned = seam::ShouldFail(seam::Call::HandleClose);
  const SystemErrorCode plannedCode = LastSystemError();
  // Linux frees the descriptor even when close reports an error, so it is never retried.
  if (close(static_cast<int>(native_)) != 0 && errno != EINTR) {
    return SystemFailure(L"close");
  }
  if (planned) {
    return SystemFailure(L"close", plannedCode);
  }
  return StepResult::Success();
}

StepResult PipeReader::ReadAvailable(char* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  if (!IsOpen()) {
    return Failed(L"read", EBADF);
  }
  if (seam::ShouldFail(seam::Call::PipeRead)) {
    return SystemFailure(L"read");
  }
  while (true) {
    const ssize_t got = read(Fd(*this), buffer, capacity);
    if (got > 0) {
      count = static_cast<std::size_t>(got);
      return StepResult::Success();
    }
    if (got == 0) {
      return Failed(L"read", EPIPE); // the client has closed its output: the pipe has been ended
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return StepResult::Success();
    }
    return SystemFailure(L"read");
  }
}

StepResult PipeWriter::WriteAll(std::string_view bytes, const WriteWaits& waits) {
  if (!IsOpen()) {
    return Failed(L"write", EBADF);
  }
  // A write to a client that has ended raises SIGPIPE, which would end the host. The signal is held
  // back for this thread during the write and a SIGPIPE that the write raised is taken off again, so
  // that no disposition of the host process changes.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previousMask;
  if (pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask) != 0) {
    return Failed(L"pthread_sigmask", EINVAL);
  }
  sigset_t pendingBefore;
  sigemptyset(&pendingBefore);
  (void)sigpending(&pendingBefore);
  const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;

  StepResult result = StepResult::Success();
  std::size_t written = 0;
  std::int64_t lastProgress = MonotonicMicroseconds();
  while (written < bytes.size()) {
    if (seam::ShouldFail(seam::Call::PipeWrite)) {
      result = SystemFailure(L"write");
      break;
    }
    const ssize_t put = write(Fd(*this), bytes.data() + written, bytes.size() - written);
    if (put >= 0) {
      written += static_cast<std::size_t>(put);
      lastProgress = MonotonicMicroseconds();
      continue;
    }
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    if (error == EAGAIN || error == EWOULDBLOCK) {
      if (waits.whileFull) {
        if (auto waited = waits.whileFull(); !waited.ok) {
          result = waited;
          break;
        }
      }
      if (MonotonicMicroseconds() - lastProgress > std::int64_t{waits.idleLimitMs} * 1000) {
        result = {false, true, L"Write timeout"};
        break;
      }
      pollfd room{Fd(*this), POLLOUT, 0};
      (void)poll(&room, 1, waits.pollIntervalMs);
      continue;
    }
    if (error == EPIPE && !alreadyPending) {
      const timespec noWait{0, 0};
      while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
    result = Failed(L"write", error);
    break;
  }
  (void)pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  return result;
}

bool Process::IsRunning() const {
  if (!open_ || ended_) {
    return false;
  }
  if (seam::ShouldFail(seam::Call::ExitCodeQuery)) {
    return false;
  }
  const pid_t pid = static_cast<pid_t>(native_);
  int status = 0;
  pid_t answer = 0;
  while ((answer = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (answer == 0) {
    return true;
  }
  ended_ = true; // reaped now, or not ours to reap any more
  if (answer == pid) {
    exitCode_ = ExitCodeOf(status);
  }
  return false;
}

std::optional<long long> Process::ExitCode() const {
  if (!open_ || (!ended_ && IsRunning())) {
    return std::nullopt;
  }
  return exitCode_;
}

StepResult Process::Terminate() {
  if (!open_ || ended_) {
    return StepResult::Success();
  }
  const pid_t pid = static_cast<pid_t>(native_);
  if (seam::ShouldFail(seam::Call::ProcessTerminate) || kill(pid, SIGKILL) != 0) {
    return SystemFailure(L"kill");
  }
  exitCode_ = Reap(pid);
  ended_ = true;
  return StepResult::Success();
}

void Process::Release() {
  if (!open_) {
    return;
  }
  if (!ended_) {
    const pid_t pid = static_cast<pid_t>(native_);
    (void)kill(pid, SIGKILL);
    (void)Reap(pid);
  }
  open_ = false;
  ended_ = false;
  exitCode_.reset();
  native_ = 0;
}

StepResult LaunchProcess(const std::wstring& commandLine, const std::wstring& workingDirectory,
                         ChildProcess& child) {
  return Launch(commandLine, workingDirectory, false, &child);
}

StepResult LaunchAndLetGo(const std::wstring& commandLine, const std::wstring& workingDirectory) {
  return Launch(commandLine, workingDirectory, true, nullptr);
}

} // namespace platform

// Start, stop and running check of the client in shell mode, with the comm-file handshake.
#include "shell/ShellSession.h"

#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr const wchar_t* StartFailed = L"Failed to start Trellic SCM Shell Process.";
constexpr const wchar_t* StopFailed =
    L"Failed to start Trellic SCM Shell Process. Could not stop existing process.";
constexpr const wchar_t* NoCommFile =
    L"Failed to start Trellic SCM Shell Process. Could not create comm file.";
constexpr const wchar_t* EndedAfterStart = L"Process was terminated after starting.";
constexpr const wchar_t* CommFileKept = L"The comm file was not deleted by the trc process.";

std::wstring TrimmedLineEnds(std::wstring text) {
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) {
    text.pop_back();
  }
  return text;
}

// The system's reason, and the program that was tried: a wrong path and a file that is no program
// read the same otherwise.
std::wstring LaunchFailureText(const std::wstring& program, const std::wstring& systemText) {
  return TrimmedLineEnds(systemText) + L"\r\nThe program was \"" + (program.empty() ? L"trc" : program) +
         L"\".";
}

} // namespace

ShellSession::ShellSession(Timings timings) : timings_(timings) {}

// The pipes close before the process goes, so a client that is still there sees the end of its input.
ShellSession::~ShellSession() = default;

void ShellSession::Configure(ClientSetup setup) {
  setup_ = std::move(setup);
}

bool ShellSession::IsRunning() const {
  return process.IsRunning();
}

StepResult ShellSession::Stop() {
  wanted_ = false;
  started_ = false;
  return EndClient();
}

StepResult ShellSession::EndClient() {
  if (!IsRunning()) {
    ReleaseClient();
    return StepResult::Success();
  }
  if (auto closed = outputRead.Close(); !closed.ok) {
    return closed;
  }
  if (auto closed = inputWrite.Close(); !closed.ok) {
    return closed;
  }
  if (!IsRunning()) {
    ReleaseClient();
    return StepResult::Success();
  }
  // Closing its input lets the client end by itself, and one that ends between the check and the
  // termination cannot be terminated any more: it has stopped, which is all that was asked.
  auto terminated = process.Terminate();
  if (!terminated.ok && IsRunning()) {
    return terminated;
  }
  ReleaseClient();
  return StepResult::Success();
}

void ShellSession::ReleaseClient() {
  (void)outputRead.Close();
  (void)inputWrite.Close();
  process.Release();
  decoder_.Reset();
  stream_.Reset();
  state_ = AnswerState::None;
  brokenReason_.clear();
  heldText_.clear();
  heldEnd_.reset();
  commandWritten_ = false;
  earlyOutput_.clear();
}

Outcome ShellSession::Restart() {
  wanted_ = true;
  startTimedOut_ = false;
  Outcome started = Start();
  startFailureUnreported_ = !started.ok;
  return started;
}

std::optional<Outcome> ShellSession::TakeUnreportedStartFailure() {
  if (!startFailureUnreported_ || started_) {
    return std::nullopt;
  }
  startFailureUnreported_ = false;
  return lastStartFailure_;
}

Outcome ShellSession::Start() {
  started_ = false;
  if (IsRunning()) {
    if (auto stopped = EndClient(); !stopped.ok) {
      lastStartFailure_ = Outcome::Failure(StopFailed, stopped.text);
      return lastStartFailure_;
    }
  }
  ReleaseClient();

  std::wstring temporaryDirectory;
  std::wstring commFile;
  if (!platform::TemporaryDirectory(temporaryDirectory) ||
      !platform::CreateUniqueTemporaryFile(temporaryDirectory, L"scm", commFile)) {
    lastStartFailure_ = Outcome::Failure(NoCommFile, L"");
    return lastStartFailure_;
  }

  platform::ChildProcess child;
  if (auto launched =
          platform::LaunchProcess(BuildShellCommandLine(setup_.programPath, commFile, setup_.extraArguments),
                                  setup_.workingDirectory, child);
      !launched.ok) {
    (void)platform::RemoveFile(commFile);
    lastStartFailure_ = Outcome::Failure(StartFailed, LaunchFailureText(setup_.programPath, launched.text));
    return lastStartFailure_;
  }
  process = std::move(child.process);
  outputRead = std::move(child.output);
  inputWrite = std::move(child.input);

  if (Outcome ready = WaitForCommFileDeletion(commFile); !ready.ok) {
    lastStartFailure_ = ready;
    return ready;
  }
  started_ = true;
  lastStartFailure_ = Outcome::Success();
  return lastStartFailure_;
}

std::wstring ShellSession::EndedText() {
  std::wstring text = L"The trc process has ended";
  if (const auto code = process.ExitCode()) {
    text += L" with exit code " + std::to_wstring(*code);
  }
  text += L".";
  return text;
}

std::wstring ShellSession::WithEarlyOutput(std::wstring text) const {
  if (earlyOutput_.empty()) {
    return text;
  }
  return text + L"\r\nIt printed: " + TrimmedLineEnds(earlyOutput_);
}

// The client is watched while it gets ready: one that ends is noticed at once, and what it printed
// before it ended is kept to say why.
Outcome ShellSession::WaitForCommFileDeletion(const std::wstring& path) {
  for (int check = 0; check < timings_.commFileChecks; ++check) {
    if (platform::QueryPath(path) == platform::PathState::Missing) {
      return Outcome::Success();
    }
    if (!IsRunning()) {
      (void)ReadWaiting();
      earlyOutput_.append(heldText_, 0, EarlyOutputKeep);
      std::wstring ended = EndedAfterStart;
      if (const auto code = process.ExitCode()) {
        ended += L" Its exit code was " + std::to_wstring(*code) + L".";
      }
      Outcome failure = Outcome::Failure(StartFailed, WithEarlyOutput(ended));
      ReleaseClient();
      (void)platform::RemoveFile(path);
      return failure;
    }
    platform::SleepMilliseconds(timings_.pollIntervalMs);
  }
  (void)ReadWaiting();
  earlyOutput_.append(heldText_, 0, EarlyOutputKeep);
  Outcome failure = Outcome::Failure(StartFailed, WithEarlyOutput(CommFileKept));
  (void)EndClient();
  (void)platform::RemoveFile(path);
  startTimedOut_ = true;
  return failure;
}

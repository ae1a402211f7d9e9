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

bool ShellSession::Restart(FailureText& failure) {
  wanted_ = true;
  startTimedOut_ = false;
  const bool started = Start(failure);
  startFailureUnreported_ = !started;
  return started;
}

std::optional<FailureText> ShellSession::TakeUnreportedStartFailure() {
  if (!startFailureUnreported_ || started_) {
    return std::nullopt;
  }
  startFailureUnreported_ = false;
  return lastStartFailure_;
}

bool ShellSession::Start(FailureText& failure) {
  started_ = false;
  if (IsRunning()) {
    if (auto stopped = EndClient(); !stopped.ok) {
      failure = {StopFailed, stopped.text};
      lastStartFailure_ = failure;
      return false;
    }
  }
  ReleaseClient();

  std::wstring temporaryDirectory;
  std::wstring commFile;
  if (!platform::TemporaryDirectory(temporaryDirectory) ||
      !platform::CreateUniqueTemporaryFile(temporaryDirectory, L"scm", commFile)) {
    failure = {NoCommFile, L""};
    lastStartFailure_ = failure;
    return false;
  }

  platform::ChildProcess child;
  if (auto launched =
          platform::LaunchProcess(BuildShellCommandLine(setup_.programPath, commFile, setup_.extraArguments),
                                  setup_.workingDirectory, child);
      !launched.ok) {
    (void)platform::RemoveFile(commFile);
    failure = {StartFailed, LaunchFailureText(setup_.programPath, launched.text)};
    lastStartFailure_ = failure;
    return false;
  }
  process = std::move(child.process);
  outputRead = std::move(child.output);
  inputWrite = std::move(child.input);

  if (!WaitForCommFileDeletion(commFile, failure)) {
    lastStartFailure_ = failure;
    return false;
  }
  started_ = true;
  lastStartFailure_ = {};
  return true;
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
bool ShellSession::WaitForCommFileDeletion(const std::wstring& path, FailureText& failure) {
  for (int check = 0; check < timings_.commFileChecks; ++check) {
    if (platform::QueryPath(path) == platform::PathState::Missing) {
      return true;
    }
    if (!IsRunning()) {
      (void)ReadWaiting();
      earlyOutput_.append(heldText_, 0, EarlyOutputKeep);
      std::wstring ended = EndedAfterStart;
      if (const auto code = process.ExitCode()) {
        ended += L" Its exit code was " + std::to_wstring(*code) + L".";
      }
      failure = {StartFailed, WithEarlyOutput(ended)};
      ReleaseClient();
      (void)platform::RemoveFile(path);
      return false;
    }
    platform::SleepMilliseconds(timings_.pollIntervalMs);
  }
  (void)ReadWaiting();
  earlyOutput_.append(heldText_, 0, EarlyOutputKeep);
  failure = {StartFailed, WithEarlyOutput(CommFileKept)};
  (void)EndClient();
  (void)platform::RemoveFile(path);
  startTimedOut_ = true;
  return false;
}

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

} // namespace

ShellSession::ShellSession(Timings timings) : timings_(timings) {}

// The pipes close before the process goes, so a client that is still there sees the end of its input.
ShellSession::~ShellSession() = default;

bool ShellSession::IsRunning() const {
  return process.IsRunning();
}

StepResult ShellSession::Stop() {
  if (!IsRunning()) {
    return StepResult::Success();
  }
  if (auto closed = outputRead.Close(); !closed.ok) {
    return closed;
  }
  if (auto closed = inputWrite.Close(); !closed.ok) {
    return closed;
  }
  if (!IsRunning()) {
    return StepResult::Success();
  }
  // Closing its input lets the client end by itself, and one that ends between the check and the
  // termination cannot be terminated any more: it has stopped, which is all that was asked.
  auto terminated = process.Terminate();
  if (!terminated.ok && IsRunning()) {
    return terminated;
  }
  return StepResult::Success();
}

void ShellSession::ReleaseClient() {
  (void)outputRead.Close();
  (void)inputWrite.Close();
  process.Release();
  decoder_.Reset();
  owed_.Clear();
  markerRest_.Reset();
  liveTail_.clear();
  // A new client owes no answer: a lost answer of the old one must not make the first answer of the
  // new one look owed.
  responsePending = false;
}

bool ShellSession::Start(const std::wstring& program, const std::wstring& workingDirectoryPath,
                         const std::wstring& extraArgumentText, FailureText& failure) {
  if (IsRunning()) {
    if (auto stopped = Stop(); !stopped.ok) {
      failure = {StopFailed, stopped.text};
      return false;
    }
  }
  ReleaseClient();

  std::wstring temporaryDirectory;
  std::wstring commFile;
  if (!platform::TemporaryDirectory(temporaryDirectory) ||
      !platform::CreateUniqueTemporaryFile(temporaryDirectory, L"scm", commFile)) {
    failure = {NoCommFile, L""};
    return false;
  }

  platform::ChildProcess child;
  if (auto launched = platform::LaunchProcess(BuildShellCommandLine(program, commFile, extraArgumentText),
                                              workingDirectoryPath, child);
      !launched.ok) {
    (void)platform::RemoveFile(commFile);
    failure = {StartFailed, launched.text};
    return false;
  }
  process = std::move(child.process);
  outputRead = std::move(child.output);
  inputWrite = std::move(child.input);

  if (!IsRunning()) {
    ReleaseClient();
    (void)platform::RemoveFile(commFile);
    failure = {StartFailed, EndedAfterStart};
    return false;
  }
  if (!WaitForCommFileDeletion(commFile)) {
    (void)Stop();
    ReleaseClient();
    failure = {StartFailed, CommFileKept};
    return false;
  }
  return true;
}

bool ShellSession::WaitForCommFileDeletion(const std::wstring& path) {
  for (int check = 0; check < timings_.commFileChecks; ++check) {
    if (platform::QueryPath(path) == platform::PathState::Missing) {
      return true;
    }
    platform::SleepMilliseconds(timings_.pollIntervalMs);
  }
  (void)platform::RemoveFile(path);
  return false;
}

// Launching the client with the comm-file handshake, stopping it, and telling how it ended.
#include "shell/ClientProcess.h"

#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/Protocol.h"

namespace {

constexpr const wchar_t* StartFailed = L"Failed to start Trellic SCM Shell Process.";
constexpr const wchar_t* StopFailed =
    L"Failed to start Trellic SCM Shell Process. Could not stop existing process.";
constexpr const wchar_t* NoCommFile =
    L"Failed to start Trellic SCM Shell Process. Could not create comm file.";
constexpr const wchar_t* EndedAfterStart = L"Process was terminated after starting.";
constexpr const wchar_t* CommFileKept = L"The comm file was not deleted by the trc process.";

// Enough of what a client printed before it gave up to say why.
constexpr std::size_t PrintedKeep = 2048;
// What is read at most of a client that printed much before it gave up.
constexpr std::size_t PrintedReadLimit = std::size_t{1} << 20;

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

std::wstring WithPrintedText(std::wstring text, const std::wstring& printed) {
  if (printed.empty()) {
    return text;
  }
  return text + L"\r\nIt printed: " + TrimmedLineEnds(printed);
}

bool ClientProcess::IsRunning() const {
  return process_.IsRunning();
}

void ClientProcess::Release() {
  (void)output_.Close();
  (void)input_.Close();
  process_.Release();
}

Outcome ClientProcess::Stop() {
  if (!IsRunning()) {
    Release();
    return Outcome::Success();
  }
  if (auto closed = output_.Close(); !closed.ok) {
    return Outcome::Failure(std::move(closed.text));
  }
  if (auto closed = input_.Close(); !closed.ok) {
    return Outcome::Failure(std::move(closed.text));
  }
  if (!IsRunning()) {
    Release();
    return Outcome::Success();
  }
  // Closing its input lets the client end by itself, and one that ends between the check and the
  // termination cannot be terminated any more: it has stopped, which is all that was asked.
  auto terminated = process_.Terminate();
  if (!terminated.ok && IsRunning()) {
    return Outcome::Failure(std::move(terminated.text));
  }
  Release();
  return Outcome::Success();
}

std::wstring ClientProcess::EndedText() const {
  std::wstring text = L"The trc process has ended";
  if (const auto code = process_.ExitCode()) {
    text += L" with exit code " + std::to_wstring(*code);
  }
  text += L".";
  return text;
}

ClientProcess::Start ClientProcess::Launch(const ClientSetup& setup, const Timings& timings,
                                           Outcome& failure) {
  if (IsRunning()) {
    if (Outcome stopped = Stop(); !stopped.ok) {
      failure = Outcome::Failure(StopFailed, stopped.headline);
      return Start::Failed;
    }
  }
  Release();

  std::wstring temporaryDirectory;
  std::wstring commFile;
  if (!platform::TemporaryDirectory(temporaryDirectory) ||
      !platform::CreateUniqueTemporaryFile(temporaryDirectory, L"scm", commFile)) {
    failure = Outcome::Failure(NoCommFile);
    return Start::Failed;
  }
  platform::ChildProcess child;
  if (auto launched =
          platform::LaunchProcess(BuildShellCommandLine(setup.programPath, commFile, setup.extraArguments),
                                  setup.workingDirectory, child);
      !launched.ok) {
    (void)platform::RemoveFile(commFile);
    failure = Outcome::Failure(StartFailed, LaunchFailureText(setup.programPath, launched.text));
    return Start::Failed;
  }
  process_ = std::move(child.process);
  output_ = std::move(child.output);
  input_ = std::move(child.input);
  const Start start = WaitUntilReady(commFile, timings, failure);
  if (start != Start::Ready) {
    (void)platform::RemoveFile(commFile);
  }
  return start;
}

// The client is watched while it gets ready: one that ends is noticed at once, and what it printed
// before it ended is kept to say why.
ClientProcess::Start ClientProcess::WaitUntilReady(const std::wstring& commFile, const Timings& timings,
                                                   Outcome& failure) {
  for (int check = 0; check < timings.commFileChecks; ++check) {
    if (platform::QueryPath(commFile) == platform::PathState::Missing) {
      return Start::Ready;
    }
    if (!IsRunning()) {
      std::wstring ended = EndedAfterStart;
      if (const auto code = process_.ExitCode()) {
        ended += L" Its exit code was " + std::to_wstring(*code) + L".";
      }
      failure = Outcome::Failure(StartFailed, WithPrintedText(ended, PrintedSoFar()));
      Release();
      return Start::Failed;
    }
    platform::SleepMilliseconds(timings.pollIntervalMs);
  }
  failure = Outcome::Failure(StartFailed, WithPrintedText(CommFileKept, PrintedSoFar()));
  (void)Stop();
  return Start::TimedOut;
}

std::wstring ClientProcess::PrintedSoFar() {
  platform::Utf8Decoder decoder;
  std::wstring text;
  std::vector<char> buffer(std::size_t{64} * 1024);
  for (std::size_t taken = 0; taken < PrintedReadLimit;) {
    std::size_t count = 0;
    if (!output_.ReadAvailable(buffer.data(), buffer.size(), count).ok || count == 0) {
      break;
    }
    taken += count;
    decoder.Decode(std::string_view(buffer.data(), count), text);
  }
  if (!text.empty() && text.front() == ByteOrderMark) {
    text.erase(0, 1);
  }
  if (text.size() > PrintedKeep) {
    text.resize(PrintedKeep);
  }
  return text;
}

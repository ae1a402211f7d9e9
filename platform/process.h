// Child processes and the anonymous pipes to their standard handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/step_result.h"

namespace platform {

// One end of an anonymous pipe that this process holds; closed when destroyed.
class PipeEnd {
public:
  PipeEnd() = default;
  explicit PipeEnd(std::intptr_t native) : native_(native), open_(true) {}
  ~PipeEnd();
  PipeEnd(PipeEnd&& other) noexcept;
  PipeEnd& operator=(PipeEnd&& other) noexcept;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;

  [[nodiscard]] bool IsOpen() const { return open_; }
  [[nodiscard]] std::intptr_t native() const { return native_; }
  // Closes the end; the end counts as closed afterwards even when the system reports a failure.
  // An end that is not open closes successfully.
  StepResult Close();

private:
  std::intptr_t native_ = 0;
  bool open_ = false;
};

// Our read end of the pipe that carries a child's standard output (and standard error).
class PipeReader : public PipeEnd {
public:
  using PipeEnd::PipeEnd;
  PipeReader() = default;
  explicit PipeReader(PipeEnd&& end) : PipeEnd(std::move(end)) {}
  // Takes what is waiting, at most `capacity` bytes, and never waits: `count` is 0 when nothing is
  // waiting. A writer that has gone makes the peek fail (the pipe has been ended).
  StepResult ReadAvailable(char* buffer, std::size_t capacity, std::size_t& count);
};

// How a write waits while the pipe is full: between waits of one poll interval `whileFull` runs (the
// caller reads the child's output meanwhile, which the child may be waiting on), and the write gives up
// once no byte went through for the idle limit.
struct WriteWaits {
  int pollIntervalMs = 10;
  int idleLimitMs = 180000;
  std::function<StepResult()> whileFull; // a failure ends the write with it
};

// Our write end of the pipe that is a child's standard input. It never blocks: the launch opens it so
// that a full pipe is seen instead of waited on.
class PipeWriter : public PipeEnd {
public:
  using PipeEnd::PipeEnd;
  PipeWriter() = default;
  explicit PipeWriter(PipeEnd&& end) : PipeEnd(std::move(end)) {}
  // Writes every byte, waiting as `waits` says while the reader catches up; a write that made no
  // progress for the idle limit fails with timedOut and "Write timeout". A reader that has gone is a
  // failure with the system's message, never a signal to this process.
  StepResult WriteAll(std::string_view bytes, const WriteWaits& waits = {});
};

// A process that we launched. On POSIX an ended child is reaped as soon as it is found ended, and a
// released one that still runs is killed and reaped, so that none is left behind as a zombie.
class Process {
public:
  Process() = default;
  explicit Process(std::intptr_t native) : native_(native), open_(true) {}
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  [[nodiscard]] bool IsOpen() const { return open_; }
  // True exactly when the system's exit-code query succeeds and reports the process still active.
  [[nodiscard]] bool IsRunning() const;
  // Ends the process at once (exit code 0 where the system lets us choose).
  StepResult Terminate();
  // The code the process ended with, once it has ended (on POSIX 128 + the signal that ended it).
  [[nodiscard]] std::optional<long long> ExitCode() const;
  // Gives up the handle.
  void Release();

private:
  std::intptr_t native_ = 0;
  bool open_ = false;
  mutable bool ended_ = false;                // POSIX: reaped already
  mutable std::optional<long long> exitCode_; // POSIX: as the reaping found it
};

struct ChildProcess {
  Process process;
  PipeReader output; // the child's standard output and standard error
  PipeWriter input;  // the child's standard input
};

// Starts the program named by the first, quoted token of `commandLine` without a window, in
// `workingDirectory` (the current one when empty), with this process's environment, its standard input
// on one pipe and its standard output and error on another. A bare name (no folder in it) is looked up
// in the absolute folders of PATH alone (on Windows with ".exe" added when it has no extension), never
// in the current folder; a path is used as given. The program sees the command line as it is. On
// failure the text names the failing call and everything made so far is released.
StepResult LaunchProcess(const std::wstring& commandLine, const std::wstring& workingDirectory,
                         ChildProcess& child);

// The same launch for a program that we neither talk to nor wait for: our pipe ends and the process
// handle are given up at once, so a long session of launches holds nothing.
StepResult LaunchAndLetGo(const std::wstring& commandLine, const std::wstring& workingDirectory);

// The arguments of a command line as the Windows C runtime splits it: blanks and tabs separate,
// double quotes group, 2n backslashes before a quote stand for n and let the quote act, 2n+1 stand for
// n and a literal quote, other backslashes are literal, and "" inside quotes is one quote. The first
// argument (the program) ends at the next blank, or at its closing quote, and keeps its backslashes.
// The POSIX build launches this vector.
[[nodiscard]] std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

} // namespace platform

// The one client process in shell mode: start with the comm-file handshake, stop, running check, and
// the exchange of one command line and its answer at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/step_result.h"
#include "shell/Outcome.h"
#include "shell/Timings.h"

class ShellSession {
public:
  explicit ShellSession(Timings timings = {});
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  // Starts the client in shell mode and waits until it has deleted the comm file. Does not change
  // `started`: the caller stores the result there.
  [[nodiscard]] bool Start(const std::wstring& program, const std::wstring& workingDirectory,
                           const std::wstring& extraArguments, FailureText& failure);
  StepResult Stop();
  [[nodiscard]] bool IsRunning() const;

  [[nodiscard]] const Timings& timings() const { return timings_; }

  bool started = false;
  bool responsePending = false;
  std::wstring programPath;
  std::wstring workingDirectory;
  std::wstring extraArguments;

private:
  Timings timings_;
  // process and pipe handles live here (RAII wrappers of platform/)
};

// Prepares the session (recovery after a lost answer) and writes one command line.
Outcome SendCommand(ShellSession& session, std::wstring_view command);
// Waits for the complete answer; appends its lines without the marker line and sets the result code.
Outcome ReadResponse(ShellSession& session, int& resultCode, std::vector<std::wstring>& lines);
// Reads whatever output is waiting, without waiting; done when the answer's marker has arrived.
Outcome ReadLive(ShellSession& session, std::wstring& chunk, bool& done);
// The recovery before a command when the previous answer was not read to its end.
bool PrepareForCommand(ShellSession& session, FailureText& failure);

// The client program in shell mode as a process of ours: its launch with the comm-file handshake, the
// pipes to it, whether it still runs and how it ended.
#pragma once

#include <string>

#include "platform/process.h"
#include "shell/Outcome.h"
#include "shell/Timings.h"

// The client that every start launches.
struct ClientSetup {
  std::wstring programPath;      // empty: "trc" from the search path
  std::wstring workingDirectory; // empty: the host's current folder
  std::wstring extraArguments;   // the last argument of the command line
};

class ClientProcess {
public:
  // How a start ended.
  enum class Start {
    Ready,    // the client deleted the comm file: it reads commands
    Failed,   // it could not be launched, or it ended while it got ready
    TimedOut, // it kept running without getting ready within the comm-file checks, and was ended
  };

  // Ends a running client first, then launches `setup` and waits until the client has deleted the comm
  // file. Anything but Ready leaves no process, and `failure` has the start's headline and why.
  Start Launch(const ClientSetup& setup, const Timings& timings, Outcome& failure);
  // Ends the client: its input closes first, so that one that is still there may end by itself.
  Outcome Stop();
  // Gives up the pipes and the process of a client that ended by itself.
  void Release();

  [[nodiscard]] bool IsRunning() const;
  // Whether a client was launched and not given up: one that ended by itself still counts.
  [[nodiscard]] bool Launched() const { return process_.IsOpen(); }
  // "The trc process has ended", with its exit code when the system tells.
  [[nodiscard]] std::wstring EndedText() const;

  [[nodiscard]] platform::PipeReader& Output() { return output_; }
  [[nodiscard]] platform::PipeWriter& Input() { return input_; }

private:
  Start WaitUntilReady(const std::wstring& commFile, const Timings& timings, Outcome& failure);
  // What the client printed so far, decoded: enough of it to say why it gave up.
  [[nodiscard]] std::wstring PrintedSoFar();

  platform::Process process_;   // kept after the client ends, replaced by the next launch
  platform::PipeReader output_; // the client's standard output and standard error
  platform::PipeWriter input_;  // the client's standard input
};

// The text a failure shows of the client's output before the client had any command.
[[nodiscard]] std::wstring WithPrintedText(std::wstring text, const std::wstring& printed);

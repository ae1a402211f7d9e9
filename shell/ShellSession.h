// The one client process in shell mode: start with the comm-file handshake, stop, running check, and
// the exchange of one command line and its answer at a time.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/step_result.h"
#include "platform/text.h"
#include "shell/Outcome.h"
#include "shell/Protocol.h"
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
  friend Outcome SendCommand(ShellSession& session, std::wstring_view command);
  friend Outcome ReadResponse(ShellSession& session, int& resultCode, std::vector<std::wstring>& lines);
  friend Outcome ReadLive(ShellSession& session, std::wstring& chunk, bool& done);
  friend bool PrepareForCommand(ShellSession& session, FailureText& failure);

  [[nodiscard]] bool WaitForCommFileDeletion(const std::wstring& path);
  // Gives up the pipes and process of the last client (one that ended by itself too) and everything
  // the exchange knew about it.
  void ReleaseClient();

  StepResult WriteLine(std::wstring_view command);
  // Takes what is waiting, decoded, without waiting; `arrived` tells whether any byte came.
  StepResult ReadChunk(std::wstring& text, bool& arrived);
  StepResult ReadUntilMarker(AnswerCollector& answer);
  // After a lost answer: reads what is waiting and drops what belongs to owed answers. `drained` tells
  // whether anything was waiting, `sawMarker` whether an owed answer ended (or its marker is arriving).
  StepResult Drain(bool& drained, bool& sawMarker);
  // Whether the text handed out by live reads since the last answer ended now ends with a marker line.
  bool LiveAnswerEnded(std::wstring_view chunk);

  Timings timings_;
  platform::Process process;       // kept after the client ends, replaced by the next launch
  platform::PipeReader outputRead; // the client's standard output and standard error
  platform::PipeWriter inputWrite; // the client's standard input
  platform::Utf8Decoder decoder_;
  OwedAnswers owed_;
  MarkerLineRest markerRest_;
  std::wstring liveTail_; // the end of the live text since the last marker, for a marker cut in two
  // The read of the current answer took an owed answer's marker line for its own end: if this answer is
  // lost too, that marker may have been its own, and the owed answer one that never ends.
  bool ownMarkerMayBeSkipped_ = false;
  // A read that failed, or was left by an exception (an allocation that failed part-way), leaves no
  // telling how much of the answer is still in the pipe or where it ends: the next command starts a new
  // client first, while the old one still runs.
  bool readInterrupted_ = false;
  std::wstring chunk_;
  std::array<char, 4096> readBuffer_{};
};

// Prepares the session (recovery after a lost answer) and writes one command line.
Outcome SendCommand(ShellSession& session, std::wstring_view command);
// Waits for the complete answer; appends its lines without the marker line and sets the result code.
Outcome ReadResponse(ShellSession& session, int& resultCode, std::vector<std::wstring>& lines);
// Reads whatever output is waiting, without waiting; done when the answer's marker has arrived.
Outcome ReadLive(ShellSession& session, std::wstring& chunk, bool& done);
// The recovery before a command when the previous answer was not read to its end.
bool PrepareForCommand(ShellSession& session, FailureText& failure);

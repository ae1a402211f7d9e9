// The one client process in shell mode: start with the comm-file handshake, stop, running check, and
// the exchange of one command line and its answer at a time. The session alone knows the client's
// program, folder and arguments and how far the answer under way has been read; everything above it
// uses these operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/step_result.h"
#include "platform/text.h"
#include "shell/Outcome.h"
#include "shell/Protocol.h"
#include "shell/Timings.h"

// The client that every start launches.
struct ClientSetup {
  std::wstring programPath;      // empty: "trc" from the search path
  std::wstring workingDirectory; // empty: the host's current folder
  std::wstring extraArguments;   // the last argument of the command line
};

// How far the answer to the last command written has been read.
enum class AnswerState {
  None,      // nothing under way: the next command is written at once
  Reading,   // a command was written and its answer is being read
  Abandoned, // its reader gave it up: the client goes on with it, and no command is written until it ended
  Lost,      // it did not end within the idle limit: the next command ends this client unless it ended
  Broken,    // reading or writing failed, or the client ended: the next command starts a new client
};

// Why a command was not written: an earlier answer is still arriving (held by its reader, or given up by
// it and not ended yet), and writing behind it would wait for its end.
inline constexpr std::wstring_view ClientBusyText =
    L"The Trellic SCM client is busy with another command. Try again when it has finished.";

class ShellSession {
public:
  explicit ShellSession(Timings timings = {});
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  // The client of every later start.
  void Configure(ClientSetup setup);
  [[nodiscard]] const ClientSetup& setup() const { return setup_; }
  // Stops a running client and starts one with the configured values, waiting until it has deleted the
  // comm file. From then on a request starts a new client when this one ended or its answer was lost.
  // A failure's message is the start's headline and its cause.
  Outcome Restart();
  // Ends the client; later commands fail until the next Restart.
  StepResult Stop();
  [[nodiscard]] bool IsRunning() const;
  // The last start succeeded (the client may have ended since; the next request starts it again).
  [[nodiscard]] bool started() const { return started_; }
  // Why the last start failed, once, when nobody was told yet: a request that finds the client not
  // started says so instead of failing without a word.
  [[nodiscard]] std::optional<Outcome> TakeUnreportedStartFailure();
  // Why the last start failed; ok while it succeeded, or when none was tried.
  [[nodiscard]] const Outcome& startFailure() const { return lastStartFailure_; }
  [[nodiscard]] AnswerState answerState() const { return state_; }
  [[nodiscard]] const Timings& timings() const { return timings_; }
  // Receives a line for the host's operation log when a request had to start a new client, and why.
  void SetNoticeSink(std::function<void(const std::wstring&)> sink) { notices_ = std::move(sink); }

  // Prepares the session (a new client, or the end of an earlier answer) and writes one command line.
  // While an earlier answer is still arriving nothing is written and the failure is ClientBusyText, at
  // once: a client that has printed nothing of a given-up answer for the idle limit is replaced instead.
  Outcome SendCommand(std::wstring_view command);
  // Whether SendCommand would fail with ClientBusyText now. Reads what has arrived of a given-up answer,
  // without waiting, so that one that has ended frees the client.
  [[nodiscard]] bool Busy();
  // Waits for the complete answer; appends its lines without the marker line and sets the result code.
  Outcome ReadResponse(int& resultCode, std::vector<std::wstring>& lines);
  // The same, handing the lines to `receiver` as they arrive instead of keeping them; a failed read
  // may have handed some.
  Outcome ReadResponse(int& resultCode, AnswerLineReceiver& receiver);
  // Reads whatever of the answer is waiting, without waiting, marker line included; done once it ended.
  Outcome ReadLive(std::wstring& chunk, bool& done);
  // The same read, appended to `text`: a reader that gathers the answer keeps one buffer and the decoded
  // text is written into it directly.
  Outcome AppendLive(std::wstring& text, bool& done);
  // The reader gives the answer up: the client goes on with it, and the next command is written once it
  // has ended.
  void AbandonAnswer();

  // The largest single read from the client's output: a client that prints much fills the pipe this far
  // between two reads.
  static constexpr std::size_t ReadBytes = std::size_t{64} * 1024;

private:
  friend class LiveAnswer;

  Outcome Start();
  // Stops the client without changing whether one should run.
  StepResult EndClient();
  Outcome WaitForCommFileDeletion(const std::wstring& path);
  // Gives up the pipes and process of the last client (one that ended by itself too) and everything the
  // exchange knew about it.
  void ReleaseClient();
  Outcome PrepareForCommand();
  Outcome StartAgain(const std::wstring& reason);
  [[nodiscard]] std::wstring EndedText();
  // The client's output that no command asked for, kept to explain a failure that follows.
  [[nodiscard]] std::wstring WithEarlyOutput(std::wstring text) const;

  // The reading of ReadResponse; `lines` gets what the cutter kept.
  Outcome ReadAnswer(int& resultCode, AnswerLineCutter& cutter, std::vector<std::wstring>& lines);
  StepResult WriteLine(std::wstring_view command);
  // Takes what is waiting, decoded, without waiting; `arrived` tells whether any byte came.
  StepResult ReadChunk(bool& arrived);
  // The same read, decoded onto the end of `text`.
  StepResult ReadOnto(std::wstring& text, bool& arrived);
  // Feeds what was read last to the answer stream: the current answer's text goes to `answer`; its end
  // when this piece completed it.
  std::optional<AnswerEnd> Take(std::wstring& answer);
  // The same for text read onto the end of `text` from `from` on: what is not the current answer's is
  // cut out there.
  std::optional<AnswerEnd> TakeInPlace(std::wstring& text, std::size_t from);
  // Reads everything that is waiting into the answer stream (the current answer's text is held for
  // its reader), then lets an open marker line count. `byteLimit` bounds what one call reads of a client
  // that keeps printing.
  StepResult ReadWaiting(std::size_t byteLimit = SIZE_MAX);
  // For a given-up answer: reads what has arrived of it; true while it has not ended and the client has
  // printed something of it within the idle limit.
  [[nodiscard]] bool StillOwed();

  Timings timings_;
  ClientSetup setup_;
  std::function<void(const std::wstring&)> notices_;
  bool wanted_ = false;        // a client should run: Restart was called and Stop was not
  bool started_ = false;       // the last start succeeded
  bool startTimedOut_ = false; // it ran out of its limit: requests do not wait for another start
  Outcome lastStartFailure_;   // ok while the last start succeeded
  bool startFailureUnreported_ = false;
  AnswerState state_ = AnswerState::None;
  std::wstring brokenReason_;
  bool commandWritten_ = false; // to this client
  std::wstring earlyOutput_;    // what it printed before its first command
  bool readerHolds_ = false;    // a live reader holds the answer under way (the log dialog)
  std::int64_t lastOutputAt_ =
      0; // microseconds on the monotonic clock: output arrived, or an answer was given up
  // Enough of what a client printed before it gave up, or before its first command, to say why.
  static constexpr std::size_t EarlyOutputKeep = 2048;

  platform::Process process;       // kept after the client ends, replaced by the next launch
  platform::PipeReader outputRead; // the client's standard output and standard error
  platform::PipeWriter inputWrite; // the client's standard input
  platform::Utf8Decoder decoder_;
  AnswerStream stream_;
  // The current answer's text read ahead of its reader (while a command was written), and its end.
  std::wstring heldText_;
  std::optional<AnswerEnd> heldEnd_;
  std::wstring chunk_;
  std::vector<char> readBuffer_ = std::vector<char>(ReadBytes);
};

// A live read of the answer to a command that was only sent, for the log dialog: reads as the answer
// arrives, and gives it up when the reader goes before it ended. While it is open the session writes no
// other command.
class LiveAnswer {
public:
  explicit LiveAnswer(ShellSession* session);
  ~LiveAnswer() { Abandon(); }
  LiveAnswer(const LiveAnswer&) = delete;
  LiveAnswer& operator=(const LiveAnswer&) = delete;

  // Appends what arrived since the last read to `text`; done once the answer's marker line came. A
  // failed read ends it.
  Outcome Read(std::wstring& text, bool& done);
  // Leaves the rest of the answer to the next command.
  void Abandon();
  [[nodiscard]] bool open() const { return open_ && session_ != nullptr; }

private:
  void Close();

  ShellSession* session_;
  bool open_ = true;
};

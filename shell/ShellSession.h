// The one client in shell mode: whether one should run and how its last start went, its process
// (ClientProcess) and the exchange of one command line and its answer at a time (AnswerReader). The
// session alone knows the client's program, folder and arguments and how far the answer under way has
// been read; everything above it uses these operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/AnswerReader.h"
#include "shell/ClientProcess.h"
#include "shell/Outcome.h"
#include "shell/Protocol.h"
#include "shell/Timings.h"

// Why a command was not written: an earlier answer is still arriving (held by its reader, or given up by
// it and not ended yet), and writing behind it would wait for its end.
inline constexpr std::wstring_view ClientBusyText =
    L"The Trellic SCM client is busy with another command. Try again when it has finished.";

// Where the session's client is in its life.
enum class ClientLife {
  Stopped, // none should run: Restart was never called, or Stop was
  Running, // the last start succeeded; a client that ended since is started again by the next request
  Failed,  // the last start failed at once or ended early: each request tries one start of its own
  GaveUp,  // the last start ran out of its limit: only Restart tries again
};

class ShellSession {
public:
  explicit ShellSession(Timings timings = {});
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  // The client of every later start.
  void Configure(ClientSetup setup);
  [[nodiscard]] const ClientSetup& Setup() const { return setup_; }
  // Stops a running client and starts one with the configured values, waiting until it has deleted the
  // comm file. From then on a request starts a new client when this one ended or its answer was lost.
  Outcome Restart();
  // Ends the client; later commands fail until the next Restart.
  Outcome Stop();
  [[nodiscard]] bool IsRunning() const { return client_.IsRunning(); }
  // The last start succeeded (the client may have ended since; the next request starts it again).
  [[nodiscard]] bool Started() const { return life_ == ClientLife::Running; }
  [[nodiscard]] ClientLife Life() const { return life_; }
  // Why the last start failed; ok while it succeeded, or when none was tried.
  [[nodiscard]] const Outcome& StartFailure() const { return startFailure_; }
  // Counts the start failures that are news: a Restart that failed, or a request's start that failed
  // otherwise than the one before. Whoever tells the user remembers the number it told.
  [[nodiscard]] std::uint64_t StartFailureNumber() const { return startFailureNumber_; }
  [[nodiscard]] AnswerState CurrentAnswer() const { return reader_.State(); }
  [[nodiscard]] const Timings& Limits() const { return timings_; }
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
  // Appends to `text` whatever of the answer is waiting, without waiting, marker line included; done
  // once it ended. A reader that gathers the answer keeps one buffer and the decoded text is written
  // into it directly.
  Outcome AppendLive(std::wstring& text, bool& done);
  // The reader gives the answer up: the client goes on with it, and the next command is written once it
  // has ended.
  void AbandonAnswer() { reader_.Abandon(); }

  // The largest single read from the client's output.
  static constexpr std::size_t ReadBytes = AnswerReader::ReadBytes;

private:
  friend class LiveAnswer;

  // Starts the configured client; `life_` and the start failure follow what happened.
  Outcome Start();
  Outcome PrepareForCommand();
  // A request's own start, in place of a client that ended or whose answer was lost, and why.
  Outcome StartAgain(const std::wstring& reason);

  Timings timings_;
  ClientSetup setup_;
  std::function<void(const std::wstring&)> notices_;
  ClientLife life_ = ClientLife::Stopped;
  Outcome startFailure_;
  std::uint64_t startFailureNumber_ = 0;
  ClientProcess client_;
  AnswerReader reader_;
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
  [[nodiscard]] bool Open() const { return open_ && session_ != nullptr; }

private:
  void Close();

  ShellSession* session_;
  bool open_ = true;
};

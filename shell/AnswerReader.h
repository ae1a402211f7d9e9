// The client's output as a sequence of answers: writing one command line, reading its answer up to its
// marker line (at once, or live for the log dialog), and what an answer that was not read to its end
// leaves the next command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "shell/ClientProcess.h"
#include "shell/Outcome.h"
#include "shell/Protocol.h"
#include "shell/Timings.h"

// How far the answer to the last command written has been read.
enum class AnswerState {
  None,      // nothing under way: the next command is written at once
  Reading,   // a command was written and its answer is being read
  Abandoned, // its reader gave it up: the client goes on with it, and no command is written until it ended
  Lost,      // it did not end within the idle limit: the next command ends this client unless it ended
  Broken,    // reading or writing failed, or the client ended: the next command starts a new client
};

// What the answer under way leaves the next command.
struct NextCommand {
  enum class Kind {
    Write,     // it can be written now
    Busy,      // an earlier answer is still arriving: writing behind it would wait for its end
    NewClient, // only a new client can take it; `reason` says why
  };
  Kind kind = Kind::Write;
  std::wstring reason;
};

class AnswerReader {
public:
  explicit AnswerReader(const Timings& timings) : timings_(timings) {}

  // A new client: nothing of its output read yet.
  void Reset();
  [[nodiscard]] AnswerState State() const { return state_; }

  // Reads what is waiting of an earlier answer (or of what the client printed before its first
  // command), without waiting, and says what the next command needs.
  NextCommand Prepare(ClientProcess& client);
  // Whether Prepare would say Busy: an answer that a live reader holds, or one given up that is still
  // arriving (reading what has come of it).
  [[nodiscard]] bool Busy(ClientProcess& client);
  // Writes one command line. While the client cannot take it, its output is read meanwhile, so that a
  // client still printing an earlier answer cannot block both sides.
  Outcome Write(ClientProcess& client, std::wstring_view command);
  // Waits for the rest of the answer; `lines` gets what the cutter kept and `resultCode` the code of
  // its marker line.
  Outcome ReadAnswer(ClientProcess& client, int& resultCode, AnswerLineCutter& cutter,
                     std::vector<std::wstring>& lines);
  // Appends to `text` whatever of the answer is waiting, marker line included, without waiting; done once
  // it ended.
  Outcome AppendLive(ClientProcess& client, std::wstring& text, bool& done);
  // The reader gives the answer up: the client goes on with it, and the next command waits until it ended.
  void Abandon();
  // A live reader holds the answer under way (or lets it go): no other command is written meanwhile.
  void SetHeldByLiveReader(bool held) { heldByLiveReader_ = held; }

  // The largest single read from the client's output: a client that prints much fills the pipe this far
  // between two reads.
  static constexpr std::size_t ReadBytes = std::size_t{64} * 1024;

private:
  // Takes what is waiting onto the end of `text`, decoded, without waiting; `arrived` tells whether any
  // byte came. A failure's headline is the system's text.
  Outcome ReadOnto(ClientProcess& client, std::wstring& text, bool& arrived);
  // Feeds `text` from `from` on to the answer stream: what is not the current answer's is cut out there;
  // the answer's end when this piece completed it.
  std::optional<AnswerEnd> TakeInPlace(std::wstring& text, std::size_t from);
  // Reads everything that is waiting into the answer stream (the current answer's text is held for its
  // reader), then lets an open marker line count. `byteLimit` bounds what one call reads of a client that
  // keeps printing.
  Outcome ReadWaiting(ClientProcess& client, std::size_t byteLimit = SIZE_MAX);
  // For a given-up answer: reads what has arrived of it; true while it has not ended and the client has
  // printed something within the idle limit.
  [[nodiscard]] bool StillOwed(ClientProcess& client);
  // A failure of reading, and the reason that the next command's new client will give.
  Outcome ReadFailure(std::wstring cause, std::wstring reason);

  Timings timings_;
  AnswerState state_ = AnswerState::None;
  std::wstring brokenReason_;
  bool commandWritten_ = false;   // to this client
  std::wstring printedBefore_;    // what this client printed before its first command, to explain failures
  bool heldByLiveReader_ = false; // the log dialog reads the answer under way
  std::int64_t lastOutputAt_ =
      0; // microseconds on the monotonic clock: output arrived, or an answer was given up
  platform::Utf8Decoder decoder_;
  AnswerStream stream_;
  // The current answer's text read ahead of its reader (while a command was written), and its end.
  std::wstring heldText_;
  std::optional<AnswerEnd> heldEnd_;
  std::wstring chunk_;
  std::vector<char> readBuffer_ = std::vector<char>(ReadBytes);
};

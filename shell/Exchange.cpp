// The command exchange: writing one command line, reading its answer up to its marker line, live reads
// for the log dialog, and what a command does first when the last answer was not read to its end or
// the client is gone.
#include <iterator>
#include <utility>

#include "platform/clock.h"
#include "shell/ShellSession.h"

namespace {

constexpr const wchar_t* WriteFailed = L"Failed to write to Trellic SCM Shell Process.";
constexpr const wchar_t* ReadFailed = L"Failed to read from Trellic SCM Shell Process.";
constexpr const wchar_t* Restarted = L"Restarted the Trellic SCM Shell Process. ";

constexpr const wchar_t* LostReason = L"Its last answer did not end within the idle limit.";
constexpr const wchar_t* ReadBrokenReason = L"Reading its output failed.";
constexpr const wchar_t* ReadInterruptedReason = L"Reading its last answer was interrupted.";
constexpr const wchar_t* WriteBrokenReason = L"Writing a command to it failed.";
constexpr const wchar_t* WriteTimeoutReason = L"It did not take the last command within the idle limit.";
constexpr const wchar_t* StartFailedReason = L"Its last start had failed.";
constexpr const wchar_t* StoppedReason = L"The trc process was stopped.";
constexpr const wchar_t* GivenUpSilentReason =
    L"It printed nothing of the answer given up in the log dialog within the idle limit.";

// What one look at a given-up answer reads at most of a client that keeps printing, so that the request
// that looks goes on at once.
constexpr std::size_t CatchUpBytes = std::size_t{4} << 20;

} // namespace

StepResult ShellSession::ReadChunk(bool& arrived) {
  chunk_.clear();
  return ReadOnto(chunk_, arrived);
}

StepResult ShellSession::ReadOnto(std::wstring& text, bool& arrived) {
  arrived = false;
  std::size_t count = 0;
  auto read = outputRead.ReadAvailable(readBuffer_.data(), readBuffer_.size(), count);
  if (!read.ok || count == 0) {
    return read;
  }
  arrived = true;
  lastOutputAt_ = platform::MonotonicMicroseconds();
  decoder_.Decode(std::string_view(readBuffer_.data(), count), text);
  return read;
}

std::optional<AnswerEnd> ShellSession::Take(std::wstring& answer) {
  const AnswerPiece piece = stream_.Feed(chunk_);
  answer.append(chunk_, piece.begin, piece.end - piece.begin);
  return piece.ended;
}

std::optional<AnswerEnd> ShellSession::TakeInPlace(std::wstring& text, std::size_t from) {
  const AnswerPiece piece = stream_.Feed(std::wstring_view(text).substr(from));
  text.erase(from + piece.end);
  text.erase(from, piece.begin);
  return piece.ended;
}

StepResult ShellSession::ReadWaiting(std::size_t byteLimit) {
  std::wstring noCommand;
  std::size_t taken = 0;
  while (taken < byteLimit) {
    bool arrived = false;
    if (auto read = ReadChunk(arrived); !read.ok) {
      return read;
    }
    if (!arrived) {
      break;
    }
    taken += chunk_.size();
    // What follows the end of the current answer belongs to no command.
    if (const auto end = Take(heldEnd_ ? noCommand : heldText_); end && !heldEnd_) {
      heldEnd_ = end;
    }
  }
  if (const auto end = stream_.Settle(); end && !heldEnd_) {
    heldEnd_ = end;
  }
  return StepResult::Success();
}

Outcome ShellSession::StartAgain(const std::wstring& reason) {
  const Outcome before = lastStartFailure_;
  if (Outcome failure = Start(); !failure.ok) {
    // A status request does not show its failure: a new reason is told by the next request that asks.
    startFailureUnreported_ = startFailureUnreported_ || failure.message != before.message;
    return failure;
  }
  startFailureUnreported_ = false;
  if (notices_) {
    notices_(Restarted + reason);
  }
  return Outcome::Success();
}

// A client that ended, or whose answer was lost, is replaced here: one start per request, so that a
// client that cannot start costs each request one attempt and no more.
Outcome ShellSession::PrepareForCommand() {
  if (!wanted_) {
    return Outcome::Success(); // never started, or stopped: the write fails with the system's text
  }
  if (!IsRunning()) {
    if (startTimedOut_) {
      return lastStartFailure_;
    }
    return StartAgain(started_ ? EndedText() : StartFailedReason);
  }
  switch (state_) {
  case AnswerState::None:
    if (commandWritten_) {
      return Outcome::Success();
    }
    break; // what it printed before it was ready belongs to no command
  case AnswerState::Reading:
    if (readerHolds_) {
      return Outcome::Failure(std::wstring(ClientBusyText));
    }
    // Sent, but nobody read the answer: it is owed like one that its reader gave up.
    AbandonAnswer();
    break;
  case AnswerState::Abandoned:
  case AnswerState::Lost:
    break;
  case AnswerState::Broken:
    return StartAgain(brokenReason_.empty() ? std::wstring(ReadInterruptedReason) : brokenReason_);
  }
  if (state_ == AnswerState::Abandoned) {
    // The client is still working on a command whose reader went (a checkin, say): it is left to finish,
    // and nothing is written behind it, which would wait until it ended.
    if (StillOwed()) {
      return Outcome::Failure(std::wstring(ClientBusyText));
    }
    if (state_ == AnswerState::Broken) {
      return StartAgain(ReadBrokenReason);
    }
    if (stream_.owed() > 0) {
      return StartAgain(GivenUpSilentReason);
    }
  }
  const bool lost = state_ == AnswerState::Lost;
  if (auto read = ReadWaiting(); !read.ok) {
    return StartAgain(ReadBrokenReason);
  }
  // A lost answer whose marker line has not come by now may never come: only a new client helps.
  if (lost && stream_.owed() > 0) {
    return StartAgain(LostReason);
  }
  if (!commandWritten_ && !heldText_.empty()) {
    earlyOutput_ = heldText_.substr(0, EarlyOutputKeep); // a banner or warning before the first command
  }
  heldText_.clear();
  heldEnd_.reset();
  state_ = AnswerState::None;
  return Outcome::Success();
}

StepResult ShellSession::WriteLine(std::wstring_view command) {
  std::string bytes = platform::ToUtf8(command);
  bytes.append("\r\n");
  stream_.BeginAnswer();
  state_ = AnswerState::Broken;
  brokenReason_ = WriteBrokenReason;
  commandWritten_ = true;
  // While the client cannot take the command it may be writing an earlier answer and waiting for us to
  // read it: that output is read meanwhile, or both would wait for ever.
  platform::WriteWaits waits;
  waits.pollIntervalMs = timings_.pollIntervalMs;
  waits.idleLimitMs = timings_.idleLimitMs;
  waits.whileFull = [this]() -> StepResult {
    if (auto read = ReadWaiting(); !read.ok) {
      return read;
    }
    if (!IsRunning()) {
      return StepResult::Failure(EndedText());
    }
    return StepResult::Success();
  };
  auto written = inputWrite.WriteAll(bytes, waits);
  if (!written.ok) {
    brokenReason_ = written.timedOut ? WriteTimeoutReason : WriteBrokenReason;
    return written;
  }
  state_ = AnswerState::Reading;
  brokenReason_.clear();
  return written;
}

bool ShellSession::StillOwed() {
  if (auto read = ReadWaiting(CatchUpBytes); !read.ok) {
    state_ = AnswerState::Broken;
    brokenReason_ = ReadBrokenReason;
    return false;
  }
  if (stream_.owed() == 0) {
    return false;
  }
  const std::int64_t quiet = platform::MonotonicMicroseconds() - lastOutputAt_;
  return quiet <= std::int64_t{timings_.idleLimitMs} * 1000;
}

bool ShellSession::Busy() {
  switch (state_) {
  case AnswerState::Reading:
    return readerHolds_;
  case AnswerState::Abandoned:
    return IsRunning() && StillOwed();
  case AnswerState::None:
  case AnswerState::Lost:
  case AnswerState::Broken:
    return false;
  }
  return false;
}

Outcome ShellSession::SendCommand(std::wstring_view command) {
  if (Outcome prepared = PrepareForCommand(); !prepared.ok) {
    return prepared;
  }
  if (auto written = WriteLine(command); !written.ok) {
    return Outcome::Failure(WriteFailed, written.text);
  }
  return Outcome::Success();
}

Outcome ShellSession::ReadResponse(int& resultCode, std::vector<std::wstring>& lines) {
  AnswerLineCutter cutter;
  std::vector<std::wstring> answerLines;
  Outcome read = ReadAnswer(resultCode, cutter, answerLines);
  if (!read.ok) {
    return read;
  }
  if (lines.empty()) {
    lines = std::move(answerLines);
  } else {
    lines.insert(lines.end(), std::make_move_iterator(answerLines.begin()),
                 std::make_move_iterator(answerLines.end()));
  }
  return read;
}

Outcome ShellSession::ReadResponse(int& resultCode, AnswerLineReceiver& receiver) {
  AnswerLineCutter cutter(receiver);
  std::vector<std::wstring> none;
  return ReadAnswer(resultCode, cutter, none);
}

// Polls without blocking. Right after the command and after each chunk the pipe is peeked again without
// sleeping for a moment, since most answers follow within microseconds; only the sleeps count towards
// the idle limit. A client that has ended with nothing more on its way fails the read at once.
Outcome ShellSession::ReadAnswer(int& resultCode, AnswerLineCutter& cutter,
                                 std::vector<std::wstring>& lines) {
  std::optional<AnswerEnd> end = std::exchange(heldEnd_, std::nullopt);
  const std::wstring held = std::exchange(heldText_, std::wstring());
  cutter.Append(held, end ? end->markerLineStart : std::wstring_view::npos);
  // An exception from here on leaves the answer where nobody knows: the next command starts anew.
  state_ = AnswerState::Broken;
  brokenReason_ = ReadInterruptedReason;
  int idle = 0;
  bool endNoticed = false;
  std::int64_t peekUntil = platform::MonotonicMicroseconds() + timings_.spinMicroseconds;
  while (!end) {
    std::size_t count = 0;
    if (auto read = outputRead.ReadAvailable(readBuffer_.data(), readBuffer_.size(), count); !read.ok) {
      brokenReason_ = ReadBrokenReason;
      return Outcome::Failure(ReadFailed, read.text);
    }
    if (count > 0) {
      end = FeedAnswerBytes(std::string_view(readBuffer_.data(), count), decoder_, stream_, cutter, chunk_);
      endNoticed = false;
      peekUntil = platform::MonotonicMicroseconds() + timings_.spinMicroseconds;
      continue;
    }
    if (stream_.markerLineOpen()) {
      end = stream_.Settle();
      continue;
    }
    if (platform::MonotonicMicroseconds() < peekUntil) {
      platform::YieldThread();
      continue;
    }
    if (!IsRunning()) {
      if (!endNoticed) {
        endNoticed = true; // one more look for what it wrote just before it ended
        continue;
      }
      brokenReason_ = EndedText();
      return Outcome::Failure(ReadFailed, WithEarlyOutput(EndedText()));
    }
    if (idle > timings_.idleLimitMs) {
      stream_.Owe();
      state_ = AnswerState::Lost;
      return Outcome::Failure(ReadFailed, L"Read timeout");
    }
    platform::SleepMilliseconds(timings_.pollIntervalMs);
    idle += timings_.pollIntervalMs;
  }
  lines = cutter.Finish(end->markerLineStart);
  resultCode = end->code;
  state_ = AnswerState::None;
  brokenReason_.clear();
  return Outcome::Success();
}

Outcome ShellSession::ReadLive(std::wstring& chunk, bool& done) {
  chunk.clear();
  return AppendLive(chunk, done);
}

Outcome ShellSession::AppendLive(std::wstring& text, bool& done) {
  if (state_ != AnswerState::Reading) {
    // A client stopped under its reader (the object was terminated) ended the answer without its marker.
    if (!process.IsOpen()) {
      return Outcome::Failure(ReadFailed, StoppedReason);
    }
    done = state_ == AnswerState::None;
    return Outcome::Success();
  }
  std::optional<AnswerEnd> end = std::exchange(heldEnd_, std::nullopt);
  text += heldText_;
  heldText_.clear();
  state_ = AnswerState::Broken;
  brokenReason_ = ReadInterruptedReason;
  for (int look = 0; !end && look < 2; ++look) {
    bool arrived = false;
    const std::size_t from = text.size();
    if (auto read = ReadOnto(text, arrived); !read.ok) {
      brokenReason_ = ReadBrokenReason;
      return Outcome::Failure(ReadFailed, read.text);
    }
    if (arrived) {
      end = TakeInPlace(text, from);
      break;
    }
    if (stream_.markerLineOpen()) {
      end = stream_.Settle();
      break;
    }
    if (IsRunning()) {
      break;
    }
    if (look == 1) {
      brokenReason_ = EndedText();
      return Outcome::Failure(ReadFailed, WithEarlyOutput(EndedText()));
    }
  }
  done = end.has_value();
  state_ = done ? AnswerState::None : AnswerState::Reading;
  brokenReason_.clear();
  return Outcome::Success();
}

void ShellSession::AbandonAnswer() {
  if (state_ != AnswerState::Reading) {
    return;
  }
  heldText_.clear();
  if (heldEnd_) {
    heldEnd_.reset(); // it had ended already; nothing of it is left to come
    state_ = AnswerState::None;
    return;
  }
  stream_.Owe();
  state_ = AnswerState::Abandoned;
  lastOutputAt_ = platform::MonotonicMicroseconds(); // the idle limit counts from here
}

LiveAnswer::LiveAnswer(ShellSession* session) : session_(session) {
  if (session_ != nullptr) {
    session_->readerHolds_ = true;
  }
}

void LiveAnswer::Close() {
  open_ = false;
  session_->readerHolds_ = false;
}

Outcome LiveAnswer::Read(std::wstring& text, bool& done) {
  if (!open()) {
    return Outcome::Success();
  }
  Outcome read = session_->AppendLive(text, done);
  if (!read.ok || done) {
    Close();
  }
  return read;
}

void LiveAnswer::Abandon() {
  if (!open()) {
    return;
  }
  Close();
  session_->AbandonAnswer();
}

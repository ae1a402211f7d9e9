// The command exchange over the client's pipes: one command line written, its answer read up to its
// marker line, live reads for the log dialog, and what an answer not read to its end leaves behind.
#include "shell/AnswerReader.h"

#include <utility>

#include "platform/clock.h"

namespace {

constexpr const wchar_t* WriteFailed = L"Failed to write to Trellic SCM Shell Process.";
constexpr const wchar_t* ReadFailed = L"Failed to read from Trellic SCM Shell Process.";

constexpr const wchar_t* LostReason = L"Its last answer did not end within the idle limit.";
constexpr const wchar_t* ReadBrokenReason = L"Reading its output failed.";
constexpr const wchar_t* ReadInterruptedReason = L"Reading its last answer was interrupted.";
constexpr const wchar_t* WriteBrokenReason = L"Writing a command to it failed.";
constexpr const wchar_t* WriteTimeoutReason = L"It did not take the last command within the idle limit.";
constexpr const wchar_t* GivenUpSilentReason =
    L"It printed nothing of the answer given up in the log dialog within the idle limit.";
constexpr const wchar_t* StoppedReason = L"The trc process was stopped.";

// What one look at a given-up answer reads at most of a client that keeps printing, so that the request
// that looks goes on at once.
constexpr std::size_t CatchUpBytes = std::size_t{4} << 20;
// Enough of what a client printed before its first command to explain a failure that follows.
constexpr std::size_t PrintedBeforeKeep = 2048;

} // namespace

void AnswerReader::Reset() {
  decoder_.Reset();
  stream_.Reset();
  state_ = AnswerState::None;
  brokenReason_.clear();
  heldText_.clear();
  heldEnd_.reset();
  commandWritten_ = false;
  printedBefore_.clear();
}

Outcome AnswerReader::ReadFailure(std::wstring cause, std::wstring reason) {
  brokenReason_ = std::move(reason);
  return Outcome::Failure(ReadFailed, std::move(cause));
}

Outcome AnswerReader::ReadOnto(ClientProcess& client, std::wstring& text, bool& arrived) {
  arrived = false;
  std::size_t count = 0;
  if (auto read = client.Output().ReadAvailable(readBuffer_.data(), readBuffer_.size(), count); !read.ok) {
    return Outcome::Failure(std::move(read.text));
  }
  if (count == 0) {
    return Outcome::Success();
  }
  arrived = true;
  lastOutputAt_ = platform::MonotonicMicroseconds();
  decoder_.Decode(std::string_view(readBuffer_.data(), count), text);
  return Outcome::Success();
}

std::optional<AnswerEnd> AnswerReader::TakeInPlace(std::wstring& text, std::size_t from) {
  const AnswerPiece piece = stream_.Feed(std::wstring_view(text).substr(from));
  text.erase(from + piece.end);
  text.erase(from, piece.begin);
  return piece.ended;
}

Outcome AnswerReader::ReadWaiting(ClientProcess& client, std::size_t byteLimit) {
  std::size_t taken = 0;
  while (taken < byteLimit) {
    chunk_.clear();
    bool arrived = false;
    if (auto read = ReadOnto(client, chunk_, arrived); !read.ok) {
      return read;
    }
    if (!arrived) {
      break;
    }
    taken += chunk_.size();
    // What follows the end of the current answer belongs to no command.
    if (heldEnd_) {
      (void)TakeInPlace(chunk_, 0);
      continue;
    }
    const std::size_t from = heldText_.size();
    heldText_ += chunk_;
    heldEnd_ = TakeInPlace(heldText_, from);
  }
  if (const auto end = stream_.Settle(); end && !heldEnd_) {
    heldEnd_ = end;
  }
  return Outcome::Success();
}

bool AnswerReader::StillOwed(ClientProcess& client) {
  if (auto read = ReadWaiting(client, CatchUpBytes); !read.ok) {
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

bool AnswerReader::Busy(ClientProcess& client) {
  switch (state_) {
  case AnswerState::Reading:
    return heldByLiveReader_;
  case AnswerState::Abandoned:
    return client.IsRunning() && StillOwed(client);
  case AnswerState::None:
  case AnswerState::Lost:
  case AnswerState::Broken:
    return false;
  }
  return false;
}

NextCommand AnswerReader::Prepare(ClientProcess& client) {
  const auto newClient = [](std::wstring reason) {
    return NextCommand{NextCommand::Kind::NewClient, std::move(reason)};
  };
  switch (state_) {
  case AnswerState::None:
    if (commandWritten_) {
      return {};
    }
    break; // what it printed before it was ready belongs to no command
  case AnswerState::Reading:
    if (heldByLiveReader_) {
      return {NextCommand::Kind::Busy, {}};
    }
    // Sent, but nobody read the answer: it is owed like one that its reader gave up.
    Abandon();
    break;
  case AnswerState::Abandoned:
  case AnswerState::Lost:
    break;
  case AnswerState::Broken:
    return newClient(brokenReason_.empty() ? std::wstring(ReadInterruptedReason) : brokenReason_);
  }
  if (state_ == AnswerState::Abandoned) {
    // The client is still working on a command whose reader went (a checkin, say): it is left to finish,
    // and nothing is written behind it, which would wait until it ended.
    if (StillOwed(client)) {
      return {NextCommand::Kind::Busy, {}};
    }
    if (state_ == AnswerState::Broken) {
      return newClient(ReadBrokenReason);
    }
    if (stream_.owed() > 0) {
      return newClient(GivenUpSilentReason);
    }
  }
  const bool lost = state_ == AnswerState::Lost;
  if (auto read = ReadWaiting(client); !read.ok) {
    return newClient(ReadBrokenReason);
  }
  // A lost answer whose marker line has not come by now may never come: only a new client helps.
  if (lost && stream_.owed() > 0) {
    return newClient(LostReason);
  }
  if (!commandWritten_ && !heldText_.empty()) {
    printedBefore_ = heldText_.substr(0, PrintedBeforeKeep); // a banner or warning before the first command
  }
  heldText_.clear();
  heldEnd_.reset();
  state_ = AnswerState::None;
  return {};
}

Outcome AnswerReader::Write(ClientProcess& client, std::wstring_view command) {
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
  waits.whileFull = [this, &client]() -> StepResult {
    if (Outcome read = ReadWaiting(client); !read.ok) {
      return StepResult::Failure(std::move(read.headline));
    }
    if (!client.IsRunning()) {
      return StepResult::Failure(client.EndedText());
    }
    return StepResult::Success();
  };
  auto written = client.Input().WriteAll(bytes, waits);
  if (!written.ok) {
    brokenReason_ = written.timedOut ? WriteTimeoutReason : WriteBrokenReason;
    return Outcome::Failure(WriteFailed, std::move(written.text));
  }
  state_ = AnswerState::Reading;
  brokenReason_.clear();
  return Outcome::Success();
}

// Polls without blocking. Right after the command and after each chunk the pipe is peeked again without
// sleeping for a moment, since most answers follow within microseconds; only the sleeps count towards
// the idle limit. A client that has ended with nothing more on its way fails the read at once.
Outcome AnswerReader::ReadAnswer(ClientProcess& client, int& resultCode, AnswerLineCutter& cutter,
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
    if (auto read = client.Output().ReadAvailable(readBuffer_.data(), readBuffer_.size(), count); !read.ok) {
      return ReadFailure(std::move(read.text), ReadBrokenReason);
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
    if (!client.IsRunning()) {
      if (!endNoticed) {
        endNoticed = true; // one more look for what it wrote just before it ended
        continue;
      }
      return ReadFailure(WithPrintedText(client.EndedText(), printedBefore_), client.EndedText());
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

Outcome AnswerReader::AppendLive(ClientProcess& client, std::wstring& text, bool& done) {
  if (state_ != AnswerState::Reading) {
    // A client stopped under its reader (the object was terminated) ended the answer without its marker.
    if (!client.Launched()) {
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
    if (Outcome read = ReadOnto(client, text, arrived); !read.ok) {
      return ReadFailure(std::move(read.headline), ReadBrokenReason);
    }
    if (arrived) {
      end = TakeInPlace(text, from);
      break;
    }
    if (stream_.markerLineOpen()) {
      end = stream_.Settle();
      break;
    }
    if (client.IsRunning()) {
      break;
    }
    if (look == 1) {
      return ReadFailure(WithPrintedText(client.EndedText(), printedBefore_), client.EndedText());
    }
  }
  done = end.has_value();
  state_ = done ? AnswerState::None : AnswerState::Reading;
  brokenReason_.clear();
  return Outcome::Success();
}

void AnswerReader::Abandon() {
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

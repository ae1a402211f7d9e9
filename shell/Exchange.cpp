// The command exchange: writing one command line, reading its answer up to the marker line, live
// reads for the log dialog, and the recovery after a lost answer.
#include <iterator>

#include "platform/clock.h"
#include "shell/ShellSession.h"

namespace {

constexpr const wchar_t* WriteFailed = L"Failed to write to Trellic SCM Shell Process.";
constexpr const wchar_t* ReadFailed = L"Failed to read from Trellic SCM Shell Process.";
constexpr std::size_t LiveTailKeep = 64;

} // namespace

StepResult ShellSession::WriteLine(std::wstring_view command) {
  std::string bytes = platform::ToUtf8(command);
  bytes.append("\r\n");
  auto written = inputWrite.WriteAll(bytes);
  if (written.ok) {
    liveTail_.clear();
    ownMarkerMayBeSkipped_ = false;
  }
  return written;
}

StepResult ShellSession::ReadChunk(std::wstring& text, bool& arrived) {
  text.clear();
  arrived = false;
  std::size_t count = 0;
  auto read = outputRead.ReadAvailable(readBuffer_.data(), readBuffer_.size(), count);
  if (!read.ok || count == 0) {
    return read;
  }
  arrived = true;
  decoder_.Decode(std::string_view(readBuffer_.data(), count), text);
  markerRest_.Strip(text);
  return read;
}

// Polls without blocking. Right after the command and after each chunk the pipe is peeked again without
// sleeping for a moment, since most answers follow within microseconds; only the 10 ms sleeps count
// towards the idle limit.
StepResult ShellSession::ReadUntilMarker(AnswerCollector& answer) {
  int idle = 0;
  std::int64_t peekUntil = platform::MonotonicMicroseconds() + timings_.spinMicroseconds;
  while (true) {
    bool arrived = false;
    if (auto read = ReadChunk(chunk_, arrived); !read.ok) {
      return read;
    }
    if (arrived) {
      bool owedLineOpen = false;
      const int owedBefore = owed_.count();
      const std::wstring_view text = owed_.Skip(chunk_, owedLineOpen);
      ownMarkerMayBeSkipped_ = ownMarkerMayBeSkipped_ || owed_.count() < owedBefore;
      if (owedLineOpen) {
        markerRest_.Open();
      }
      if (answer.Append(text)) {
        if (answer.markerLineOpen()) {
          markerRest_.Open();
        }
        return StepResult::Success();
      }
      peekUntil = platform::MonotonicMicroseconds() + timings_.spinMicroseconds;
      continue;
    }
    if (platform::MonotonicMicroseconds() < peekUntil) {
      platform::YieldThread();
      continue;
    }
    if (idle > timings_.idleLimitMs) {
      return {false, true, L"Read timeout"};
    }
    platform::SleepMilliseconds(timings_.pollIntervalMs);
    idle += timings_.pollIntervalMs;
  }
}

StepResult ShellSession::Drain(bool& drained, bool& sawMarker) {
  drained = false;
  sawMarker = false;
  while (true) {
    bool arrived = false;
    auto read = ReadChunk(chunk_, arrived);
    if (!read.ok || !arrived) {
      sawMarker = sawMarker || owed_.MarkerArriving();
      return read;
    }
    drained = true;
    const int before = owed_.count();
    bool owedLineOpen = false;
    // Output after the last owed marker line belongs to no command: it is dropped.
    (void)owed_.Skip(chunk_, owedLineOpen);
    if (owedLineOpen) {
      markerRest_.Open();
    }
    sawMarker = sawMarker || owed_.count() < before;
  }
}

bool ShellSession::LiveAnswerEnded(std::wstring_view chunk) {
  liveTail_.append(chunk.size() > LiveTailKeep ? chunk.substr(chunk.size() - LiveTailKeep) : chunk);
  if (liveTail_.size() > 2 * LiveTailKeep) {
    liveTail_.erase(0, liveTail_.size() - LiveTailKeep);
  }
  bool lineEnded = false;
  if (!FinalMarkerLineCode(liveTail_, lineEnded)) {
    return false;
  }
  if (!lineEnded) {
    markerRest_.Open();
  }
  liveTail_.clear();
  return true;
}

bool PrepareForCommand(ShellSession& session, FailureText& failure) {
  // A client that ended by itself is not restarted here: the write that follows fails with the system's
  // text, as after any other end of the client.
  if (session.readInterrupted_ && !session.IsRunning()) {
    session.readInterrupted_ = false;
  }
  if (session.readInterrupted_) {
    const bool restarted =
        session.Start(session.programPath, session.workingDirectory, session.extraArguments, failure);
    session.readInterrupted_ = false;
    return restarted;
  }
  if (!session.responsePending) {
    return true;
  }
  session.responsePending = false;
  // The lost answer is owed until its marker line has gone by, whether now or behind the next command.
  session.owed_.Add();
  bool drained = false;
  bool sawMarker = false;
  session.readInterrupted_ = true;
  const auto read = session.Drain(drained, sawMarker);
  session.readInterrupted_ = false;
  // An answer lost after it took an owed marker for its own end: the owed answer may be one whose output
  // came without a marker, which would swallow every later answer. Unless a marker arrives now, only a
  // new client helps.
  if (read.ok && (sawMarker || (!drained && !session.ownMarkerMayBeSkipped_))) {
    return true;
  }
  return session.Start(session.programPath, session.workingDirectory, session.extraArguments, failure);
}

Outcome SendCommand(ShellSession& session, std::wstring_view command) {
  FailureText failure;
  if (!PrepareForCommand(session, failure)) {
    return Outcome::Failure(failure.headline, failure.detail);
  }
  if (auto written = session.WriteLine(command); !written.ok) {
    return Outcome::Failure(WriteFailed, written.text);
  }
  return Outcome::Success();
}

Outcome ReadResponse(ShellSession& session, int& resultCode, std::vector<std::wstring>& lines) {
  AnswerCollector answer;
  session.readInterrupted_ = true;
  const auto read = session.ReadUntilMarker(answer);
  // A read that failed may have left the rest of this answer in the pipe, where the next command would
  // take it for its own.
  session.readInterrupted_ = !read.ok && !read.timedOut;
  session.responsePending = read.timedOut;
  if (!read.ok) {
    return Outcome::Failure(ReadFailed, read.text);
  }
  resultCode = answer.resultCode();
  if (lines.empty()) {
    lines = std::move(answer.lines());
  } else {
    lines.insert(lines.end(), std::make_move_iterator(answer.lines().begin()),
                 std::make_move_iterator(answer.lines().end()));
  }
  return Outcome::Success();
}

Outcome ReadLive(ShellSession& session, std::wstring& chunk, bool& done) {
  chunk.clear();
  bool arrived = false;
  if (auto read = session.ReadChunk(session.chunk_, arrived); !read.ok) {
    // As in ReadResponse: the rest of the answer may still be on its way.
    session.readInterrupted_ = true;
    return Outcome::Failure(ReadFailed, read.text);
  }
  done = false;
  if (!arrived) {
    return Outcome::Success();
  }
  bool owedLineOpen = false;
  const int owedBefore = session.owed_.count();
  chunk.assign(session.owed_.Skip(session.chunk_, owedLineOpen));
  session.ownMarkerMayBeSkipped_ = session.ownMarkerMayBeSkipped_ || session.owed_.count() < owedBefore;
  if (owedLineOpen) {
    session.markerRest_.Open();
  }
  done = !chunk.empty() && session.LiveAnswerEnded(chunk);
  return Outcome::Success();
}

// The client's life: starts and stops, the request's own start in place of a client that ended, and the
// exchange through the answer reader.
#include "shell/ShellSession.h"

#include <iterator>
#include <utility>

namespace {

constexpr const wchar_t* Restarted = L"Restarted the Trellic SCM Shell Process. ";
constexpr const wchar_t* StartFailedReason = L"Its last start had failed.";

} // namespace

ShellSession::ShellSession(Timings timings) : timings_(timings), reader_(timings) {}

void ShellSession::Configure(ClientSetup setup) {
  setup_ = std::move(setup);
}

Outcome ShellSession::Start() {
  reader_.Reset();
  Outcome failure;
  switch (client_.Launch(setup_, timings_, failure)) {
  case ClientProcess::Start::Ready:
    life_ = ClientLife::Running;
    startFailure_ = Outcome::Success();
    return Outcome::Success();
  case ClientProcess::Start::Failed:
    life_ = ClientLife::Failed;
    break;
  case ClientProcess::Start::TimedOut:
    life_ = ClientLife::GaveUp;
    break;
  }
  reader_.Reset();
  startFailure_ = failure;
  return failure;
}

Outcome ShellSession::Restart() {
  Outcome started = Start();
  if (!started.ok) {
    ++startFailureNumber_;
  }
  return started;
}

Outcome ShellSession::Stop() {
  life_ = ClientLife::Stopped;
  Outcome stopped = client_.Stop();
  reader_.Reset();
  return stopped;
}

Outcome ShellSession::StartAgain(const std::wstring& reason) {
  const std::wstring before = startFailure_.Text();
  if (Outcome failure = Start(); !failure.ok) {
    // A status request does not show its failure: a new reason is told by the next request that asks.
    if (failure.Text() != before) {
      ++startFailureNumber_;
    }
    return failure;
  }
  if (notices_) {
    notices_(Restarted + reason);
  }
  return Outcome::Success();
}

// A client that ended, or whose answer was lost, is replaced here: one start per request, so that a
// client that cannot start costs each request one attempt and no more.
Outcome ShellSession::PrepareForCommand() {
  if (life_ == ClientLife::Stopped) {
    return Outcome::Success(); // never started, or stopped: the write fails with the system's text
  }
  if (!client_.IsRunning()) {
    if (life_ == ClientLife::GaveUp) {
      return startFailure_;
    }
    return StartAgain(life_ == ClientLife::Running ? client_.EndedText() : StartFailedReason);
  }
  NextCommand next = reader_.Prepare(client_);
  switch (next.kind) {
  case NextCommand::Kind::Write:
    return Outcome::Success();
  case NextCommand::Kind::Busy:
    return Outcome::Failure(std::wstring(ClientBusyText));
  case NextCommand::Kind::NewClient:
    return StartAgain(next.reason);
  }
  return Outcome::Success();
}

Outcome ShellSession::SendCommand(std::wstring_view command) {
  if (Outcome prepared = PrepareForCommand(); !prepared.ok) {
    return prepared;
  }
  return reader_.Write(client_, command);
}

bool ShellSession::Busy() {
  return life_ != ClientLife::Stopped && reader_.Busy(client_);
}

Outcome ShellSession::ReadResponse(int& resultCode, std::vector<std::wstring>& lines) {
  AnswerLineCutter cutter;
  std::vector<std::wstring> answerLines;
  Outcome read = reader_.ReadAnswer(client_, resultCode, cutter, answerLines);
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
  return reader_.ReadAnswer(client_, resultCode, cutter, none);
}

Outcome ShellSession::AppendLive(std::wstring& text, bool& done) {
  return reader_.AppendLive(client_, text, done);
}

LiveAnswer::LiveAnswer(ShellSession* session) : session_(session) {
  if (session_ != nullptr) {
    session_->reader_.SetHeldByLiveReader(true);
  }
}

void LiveAnswer::Close() {
  open_ = false;
  session_->reader_.SetHeldByLiveReader(false);
}

Outcome LiveAnswer::Read(std::wstring& text, bool& done) {
  if (!Open()) {
    return Outcome::Success();
  }
  Outcome read = session_->AppendLive(text, done);
  if (!read.ok || done) {
    Close();
  }
  return read;
}

void LiveAnswer::Abandon() {
  if (!Open()) {
    return;
  }
  Close();
  session_->AbandonAnswer();
}

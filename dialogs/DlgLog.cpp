#include "dialogs/DlgLog.h"

#include <cstddef>
#include <cstdint>

#include "dialogs/DialogMessages.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

namespace {

// One chunk per tick would show a long answer at 4096 bytes per 200 ms, with the client stalled on the
// full pipe in between, so each tick reads all that is waiting, within bounds that keep the window
// responsive.
constexpr std::int64_t TickBudgetMicroseconds = 15000;
constexpr std::size_t TickTextLimit = std::size_t{1} << 20;
// A client that is printing fills the pipe again within microseconds; one that has been silent this
// long is working or waiting, and the tick gives the window back.
constexpr std::int64_t QuietMicroseconds = 1000;
// While output arrives the next tick follows as soon as the system's timer allows: a client that prints
// much fills the pipe within milliseconds and waits for it to be read. Only after a pause this long does
// the timer slow down to its interval; an idle tick costs one look at the pipe.
constexpr unsigned int BusyTimerIntervalMs = 1;
constexpr std::int64_t BusyAfterOutputMicroseconds = 500000;

struct WaitingOutput {
  Outcome read;
  bool done = false;
};

// Appends to `text` what is waiting, chunk after chunk, while the client keeps printing.
WaitingOutput ReadWaitingOutput(LiveAnswer& live, std::wstring& text) {
  WaitingOutput output;
  std::wstring chunk;
  const std::int64_t start = platform::MonotonicMicroseconds();
  std::int64_t lastArrival = start;
  while (true) {
    bool done = false;
    output.read = live.Read(chunk, done);
    if (!output.read.ok) {
      return output;
    }
    text += chunk;
    if (done) {
      output.done = true;
      return output;
    }
    const std::int64_t now = platform::MonotonicMicroseconds();
    if (!chunk.empty()) {
      lastArrival = now;
    } else if (text.empty() || now - lastArrival >= QuietMicroseconds) {
      return output;
    } else {
      platform::YieldThread();
    }
    if (text.size() >= TickTextLimit || now - start >= TickBudgetMicroseconds) {
      return output;
    }
  }
}

} // namespace

DlgLog::DlgLog(AK::Wwise::ISourceControlUtilities* utilities, ShellSession* shellSession)
    : hostUtilities(utilities), session(shellSession), live_(shellSession) {}

HINSTANCE DlgLog::GetResourceHandle() const {
  return ThisModule();
}

void DlgLog::GetDialog(UINT& templateId) const {
  templateId = IDD_LOG;
}

void DlgLog::AppendOutput(HWND window, const std::wstring& text) {
  platform::AppendText(window, IDC_LOG_OUTPUT, text);
}

bool DlgLog::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  return dialogs::GuardedWindowProc([&] {
    if (message == dialogs::InitDialogMessage) {
      platform::EnableControl(window, dialogs::OkButton, false);
      platform::EnableControl(window, dialogs::CancelButton, true);
      // The field holds the whole answer of a long command, not the system's default of a few pages.
      platform::LimitText(window, IDC_LOG_OUTPUT, platform::LargestTextLimit);
      platform::SetUserData(window, this);
      reading_ = true;
      // The answer usually starts at once, so the dialog reads as if output had just arrived.
      lastOutputAt_ = platform::MonotonicMicroseconds();
      RunTimer(window, BusyTimerIntervalMs);
      return false;
    }
    if (dialogs::IsClick(message, wParam, dialogs::OkButton)) {
      // OK after Cancel but before the tick that handles it: the answer is left pending here instead.
      if (reading_) {
        StopReading(window);
      }
      live_.Abandon();
      return false;
    }
    if (dialogs::IsClick(message, wParam, dialogs::CancelButton)) {
      cancelRequested = true;
      platform::EnableControl(window, dialogs::OkButton, true);
      platform::EnableControl(window, dialogs::CancelButton, false);
      return true;
    }
    return false;
  });
}

void DlgLog::OnTimer(HWND window) {
  dialogs::GuardedCallback([&] {
    if (auto* dialog = static_cast<DlgLog*>(platform::UserData(window))) {
      dialog->Tick(window);
    }
  });
}

void DlgLog::Tick(HWND window) {
  if (!reading_ || session == nullptr) {
    return;
  }
  // One buffer for every tick: a long answer would otherwise make it grow again each time.
  tickText_.clear();
  const WaitingOutput output = ReadWaitingOutput(live_, tickText_);
  if (!tickText_.empty()) {
    AppendOutput(window, tickText_);
  }
  if (!output.read.ok) {
    Finish(window, output.read.message);
    return;
  }
  if (output.done) {
    Finish(window, {});
    return;
  }
  if (cancelRequested) {
    // The command goes on in the client; the next command is written behind its answer.
    live_.Abandon();
    Finish(window, L"Operation cancelled");
    return;
  }
  const std::int64_t now = platform::MonotonicMicroseconds();
  if (!tickText_.empty()) {
    lastOutputAt_ = now;
  }
  RunTimer(window, now - lastOutputAt_ < BusyAfterOutputMicroseconds ? BusyTimerIntervalMs : TimerIntervalMs);
}

void DlgLog::StopReading(HWND window) {
  platform::StopTimer(window, TimerId);
  timerIntervalMs_ = 0;
  reading_ = false;
}

void DlgLog::Finish(HWND window, const std::wstring& lastText) {
  StopReading(window);
  if (!lastText.empty()) {
    AppendOutput(window, lastText);
  }
  platform::EnableControl(window, dialogs::OkButton, true);
  platform::EnableControl(window, dialogs::CancelButton, false);
}

void DlgLog::RunTimer(HWND window, unsigned int intervalMs) {
  if (intervalMs == timerIntervalMs_) {
    return;
  }
  timerIntervalMs_ = intervalMs;
  platform::StartTimer(window, TimerId, intervalMs, &DlgLog::OnTimer);
}

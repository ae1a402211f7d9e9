#include "dialogs/DlgLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dialogs/DialogMessages.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

namespace {

// A client that prints fast fills the pipe within microseconds and then waits for it to be read, so a
// tick goes on reading while output keeps coming. It stops in time to show what it read within this
// budget, so that the window still answers the user between ticks.
constexpr double TickBudgetMicroseconds = 50000;
// What one tick holds at most, whatever the field's speed.
constexpr std::size_t TickTextLimit = std::size_t{8} << 20;
// Until the field's speed is known a tick shows no more than this: enough to measure a fast field by,
// little enough that a slow one keeps the window responsive.
constexpr std::size_t UnmeasuredTickText = std::size_t{64} * 1024;
// Shorter texts cost mostly the field's work per append and tell little of its speed.
constexpr std::size_t MeasuredAppendText = 4096;
// A client that is printing fills the pipe again within microseconds; one that has been silent this
// long is working or waiting, and the tick gives the window back.
constexpr std::int64_t QuietMicroseconds = 1000;
// While output arrives the next tick follows as soon as the system's timer allows. Only after a pause
// this long does the timer slow down to its interval; an idle tick costs one look at the pipe.
constexpr unsigned int BusyTimerIntervalMs = 1;
constexpr std::int64_t BusyAfterOutputMicroseconds = 500000;

// How much one tick may read: while reading and showing what it holds fit the time it has.
struct TickPlan {
  std::size_t textLimit = UnmeasuredTickText;
  double perCharacter = 0; // microseconds of showing; 0: not known yet
  double time = TickBudgetMicroseconds;

  [[nodiscard]] bool HasRoom(std::size_t held, std::int64_t elapsed) const {
    return held < textLimit && static_cast<double>(elapsed) + static_cast<double>(held) * perCharacter < time;
  }
};

// The part per append is paid whatever a tick holds. Once it nears the budget by itself, a tick holds
// enough that it stays at most half of the tick's showing, or the ticks would be all append and no text.
TickPlan PlanFor(const DlgLog::FieldSpeed& speed) {
  TickPlan plan;
  if (speed.perCharacter <= 0) {
    return plan;
  }
  plan.perCharacter = speed.perCharacter;
  plan.time = std::max(TickBudgetMicroseconds - speed.perAppend, speed.perAppend);
  const double showable = plan.time / speed.perCharacter;
  plan.textLimit =
      showable < static_cast<double>(TickTextLimit) ? static_cast<std::size_t>(showable) : TickTextLimit;
  return plan;
}

void Learn(DlgLog::FieldSpeed& speed, std::size_t characters, double microseconds) {
  if (characters < MeasuredAppendText) {
    return;
  }
  // Each append's cost per character bounds the part per character from above; the least one seen is
  // the closest, and what the last append cost beyond it is the part per append as the field stands. An
  // append quicker than the clock can tell counts as one tick of it, so that the speed stays known.
  const double perCharacter = std::max(microseconds, 1.0) / static_cast<double>(characters);
  if (speed.perCharacter <= 0 || perCharacter < speed.perCharacter) {
    speed.perCharacter = perCharacter;
  }
  speed.perAppend = std::max(0.0, microseconds - speed.perCharacter * static_cast<double>(characters));
}

struct WaitingOutput {
  Outcome read;
  bool done = false;
  bool full = false; // the tick had no room for more while the client went on printing
};

// Appends to `text` what is waiting, read after read, while the client keeps printing and the tick has
// room for more. `printing`: the client was printing when the last tick ran out of room, so that the
// pipe may be empty only for the moment the client takes to fill it again.
WaitingOutput ReadWaitingOutput(LiveAnswer& live, std::wstring& text, const TickPlan& plan, bool printing) {
  WaitingOutput output;
  const std::int64_t start = platform::MonotonicMicroseconds();
  std::int64_t lastArrival = start;
  while (true) {
    const std::size_t before = text.size();
    bool done = false;
    output.read = live.Read(text, done);
    if (!output.read.ok) {
      return output;
    }
    if (done) {
      output.done = true;
      return output;
    }
    const std::int64_t now = platform::MonotonicMicroseconds();
    if (text.size() != before) {
      lastArrival = now;
    } else if ((text.empty() && !printing) || now - lastArrival >= QuietMicroseconds) {
      return output;
    } else {
      platform::YieldThread();
    }
    if (!plan.HasRoom(text.size(), now - start)) {
      output.full = true;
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
      // The answer usually starts at once, so the dialog reads as if output had just arrived, and it
      // opens with what has arrived so far, waiting as briefly as for a printing client to go on.
      lastOutputAt_ = platform::MonotonicMicroseconds();
      clientPrinting_ = true;
      RunTimer(window, BusyTimerIntervalMs);
      // The first tick shows only a little, to learn the field's speed; a client that goes on printing
      // is read on at once rather than held up by the full pipe until the timer's first tick.
      if (Tick(window)) {
        (void)Tick(window);
      }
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
      (void)dialog->Tick(window);
    }
  });
}

bool DlgLog::Tick(HWND window) {
  if (!reading_ || session == nullptr) {
    return false;
  }
  // One buffer for every tick while the field copies what it is given (a long answer would otherwise make
  // it grow again each time); a field that kept the last tick's text takes a new one.
  tickText_.clear();
  const TickPlan plan = PlanFor(fieldSpeed_);
  // Room for all the tick may read (a read can go past the limit by one read), taken once: a buffer that
  // grows by doubling would copy and fault in its text over and over.
  tickText_.reserve(plan.textLimit + ShellSession::ReadBytes);
  const WaitingOutput output = ReadWaitingOutput(live_, tickText_, plan, clientPrinting_);
  clientPrinting_ = output.full;
  if (!tickText_.empty()) {
    Show(window);
  }
  if (!output.read.ok) {
    Finish(window, output.read.Text());
    return false;
  }
  if (output.done) {
    Finish(window, {});
    return false;
  }
  if (cancelRequested) {
    // The command goes on in the client; the next command is written behind its answer.
    live_.Abandon();
    Finish(window, L"Operation cancelled");
    return false;
  }
  const std::int64_t now = platform::MonotonicMicroseconds();
  if (!tickText_.empty()) {
    lastOutputAt_ = now;
  }
  RunTimer(window, now - lastOutputAt_ < BusyAfterOutputMicroseconds ? BusyTimerIntervalMs : TimerIntervalMs);
  return output.full;
}

void DlgLog::Show(HWND window) {
  const std::size_t characters = tickText_.size();
  const std::int64_t start = platform::MonotonicMicroseconds();
  // A field that can keep the decoded text as it is holds it without another copy.
  platform::AppendText(window, IDC_LOG_OUTPUT, std::move(tickText_));
  Learn(fieldSpeed_, characters, static_cast<double>(platform::MonotonicMicroseconds() - start));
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

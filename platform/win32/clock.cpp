// Windows build: Sleep, SwitchToThread and the performance counter.
#include "platform/clock.h"

#include <windows.h>

namespace platform {

// Provides thread waits and a monotonic microsecond clock over Win32 calls.
void SleepMilliseconds(int milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}

void YieldThread() {
  (void)SwitchToThread();
}

std::int64_t MonotonicMicroseconds() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return static_cast<std::int64_t>(value.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const auto ticks = static_cast<std::int64_t>(now.QuadPart);
  // Seconds and remainder are scaled apart to keep the product small: at 10000000 ticks per
  // second, 25000000 ticks give 2000000 + 500000.
  return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

} // namespace platform

// POSIX build: nanosleep, sched_yield and the monotonic clock.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace platform {

// Sleeps, yields and reads a clock that changes to the wall time do not move.
void SleepMilliseconds(int milliseconds) {
  timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal ends nanosleep early with the unslept time in remaining, so the loop sleeps only the
  // rest.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

void YieldThread() {
  (void)sched_yield();
}

std::int64_t MonotonicMicroseconds() {
  timespec now{};
  (void)clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace platform

// Sleeping, giving up the processor, and a monotonic clock for the waits of the client session.
#pragma once

#include <cstdint>

namespace platform {

void SleepMilliseconds(int milliseconds);
// Lets another ready thread run; returns at once when there is none.
void YieldThread();
// Microseconds on a clock that never goes back; only differences mean anything.
[[nodiscard]] std::int64_t MonotonicMicroseconds();

} // namespace platform

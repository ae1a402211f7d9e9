// What this process holds, for leak checks by tests and benchmarks.
#pragma once

#include <cstddef>

namespace platform {

// Open handles (Windows) or file descriptors (POSIX) of this process.
[[nodiscard]] std::size_t OpenHandleCount();
// Children of this process that have ended and were never reaped (always 0 on Windows).
[[nodiscard]] std::size_t ZombieChildCount();

} // namespace platform

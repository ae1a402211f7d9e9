// What the tests need of their own process beyond the platform layer and the host stand-in's (whose
// HostOs.h sets the environment that the programs they launch inherit): what it holds, for leak checks,
// and the search path's separator. The system calls behind these live in posix/ and win32/, one file
// each, picked by the build.
#pragma once

#include <cstddef>

namespace testing_support {

// What separates the directories of the program search path (PATH).
[[nodiscard]] wchar_t SearchPathSeparator();

// Open handles (Windows) or file descriptors (POSIX) of this process.
[[nodiscard]] std::size_t OpenHandleCount();
// Children of this process that have ended and were never reaped (always 0 on Windows).
[[nodiscard]] std::size_t ZombieChildCount();

} // namespace testing_support

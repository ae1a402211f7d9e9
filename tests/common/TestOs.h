// What the tests need of their own process beyond the platform layer: its environment, which the
// programs it launches inherit, and what it holds, for leak checks. The system calls behind these live
// in posix/ and win32/, one file each, picked by the build.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

[[nodiscard]] std::optional<std::wstring> EnvironmentValue(std::wstring_view name);
// Sets (or, with no value, removes) a variable for this process and the programs it launches.
bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value);
// What separates the directories of the program search path (PATH).
[[nodiscard]] wchar_t SearchPathSeparator();

// Open handles (Windows) or file descriptors (POSIX) of this process.
[[nodiscard]] std::size_t OpenHandleCount();
// Children of this process that have ended and were never reaped (always 0 on Windows).
[[nodiscard]] std::size_t ZombieChildCount();

} // namespace testing_support

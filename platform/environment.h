// This process's environment, which launched programs inherit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] std::optional<std::wstring> EnvironmentValue(std::wstring_view name);
// Sets (or, with no value, removes) a variable for this process and the programs it launches.
bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value);
// What separates the directories of the program search path (PATH).
[[nodiscard]] wchar_t SearchPathSeparator();

} // namespace platform

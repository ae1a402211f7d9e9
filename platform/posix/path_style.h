// POSIX build: paths with forward slashes; the same core code counts and joins them.
#pragma once

namespace platform {
inline constexpr wchar_t PathSeparator = L'/';
inline constexpr const wchar_t* PathSeparatorText = L"/";
} // namespace platform

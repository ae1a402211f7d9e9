// Windows build: paths as the host writes them, with drive letters and backslashes.
#pragma once

namespace platform {
inline constexpr wchar_t PathSeparator = L'\\';
inline constexpr const wchar_t* PathSeparatorText = L"\\";
} // namespace platform

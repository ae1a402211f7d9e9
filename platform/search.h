// Searches of wide text, which the reading of the client's answers makes several times per line. Where
// the C runtime's own wide searches go a character at a time (the Windows build), these compare a
// vector register of units at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Where `unit` first occurs in `text` at or after `from`; npos when it does not.
[[nodiscard]] std::size_t FindUnit(std::wstring_view text, wchar_t unit, std::size_t from = 0);

// Where `first` or `second`, whichever comes first, occurs in `text` at or after `from`; npos when
// neither does.
[[nodiscard]] std::size_t FindEitherUnit(std::wstring_view text, wchar_t first, wchar_t second,
                                         std::size_t from = 0);

// Where `needle` first occurs whole in `text` at or after `from`, as std::wstring_view::find gives it.
[[nodiscard]] std::size_t FindText(std::wstring_view text, std::wstring_view needle, std::size_t from = 0);

} // namespace platform

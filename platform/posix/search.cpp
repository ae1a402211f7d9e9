// POSIX build: the C library's wide searches are vectorised already.
#include "platform/search.h"

#include <algorithm>
#include <cwchar>

namespace platform {

std::size_t FindUnit(std::wstring_view text, wchar_t unit, std::size_t from) {
  if (from >= text.size()) {
    return std::wstring_view::npos;
  }
  const wchar_t* found = std::wmemchr(text.data() + from, unit, text.size() - from);
  return found == nullptr ? std::wstring_view::npos : static_cast<std::size_t>(found - text.data());
}

std::size_t FindEitherUnit(std::wstring_view text, wchar_t first, wchar_t second, std::size_t from) {
  const std::size_t one = FindUnit(text, first, from);
  // The second need not be looked for beyond the first.
  const std::size_t other = FindUnit(text.substr(0, std::min(one, text.size())), second, from);
  return std::min(one, other);
}

} // namespace platform

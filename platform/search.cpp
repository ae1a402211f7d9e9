// The search for a whole text, built on each build's search for one unit.
#include "platform/search.h"

namespace platform {

std::size_t FindText(std::wstring_view text, std::wstring_view needle, std::size_t from) {
  if (needle.empty()) {
    return from <= text.size() ? from : std::wstring_view::npos;
  }
  while (from < text.size() && text.size() - from >= needle.size()) {
    const std::size_t at = FindUnit(text.substr(0, text.size() - needle.size() + 1), needle[0], from);
    if (at == std::wstring_view::npos) {
      return std::wstring_view::npos;
    }
    std::size_t matched = 1;
    while (matched < needle.size() && text[at + matched] == needle[matched]) {
      ++matched;
    }
    if (matched == needle.size()) {
      return at;
    }
    from = at + 1;
  }
  return std::wstring_view::npos;
}

} // namespace platform

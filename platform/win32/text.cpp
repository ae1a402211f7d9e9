// Windows build: WideCharToMultiByte and MultiByteToWideChar with the UTF-8 code page and no flags.
#include "platform/text.h"

#include <climits>

#include <windows.h>

namespace platform {

std::string ToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return {};
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  (void)WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

// One pass: UTF-8 never makes more UTF-16 units than it has bytes. Invalid input becomes U+FFFD.
void AppendFromUtf8(std::string_view bytes, std::wstring& text) {
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (piece > static_cast<std::size_t>(INT_MAX / 2)) {
      piece = static_cast<std::size_t>(INT_MAX / 2);
      piece -= IncompleteUtf8Tail(bytes.substr(0, piece));
    }
    const std::size_t old = text.size();
    text.resize(old + piece);
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(piece),
                                           text.data() + old, static_cast<int>(piece));
    text.resize(old + static_cast<std::size_t>(length > 0 ? length : 0));
    bytes.remove_prefix(piece);
  }
}

} // namespace platform

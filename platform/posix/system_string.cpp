// POSIX build: system strings as the host stand-in expects them: the length in front of the text.
#include "platform/system_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// A string is one malloc block: a 64-bit length, then the characters and a terminator.
// AllocSystemString returns the address just past the length; the other two functions step back
// from it, so they accept only null or pointers made here.
constexpr std::size_t HeaderSize = sizeof(std::uint64_t);

std::uint64_t* Header(BSTR text) {
  return reinterpret_cast<std::uint64_t*>(reinterpret_cast<char*>(text) - HeaderSize);
}
} // namespace

BSTR AllocSystemString(std::wstring_view text) {
  const std::size_t bytes = HeaderSize + (text.size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<char*>(std::malloc(bytes));
  if (block == nullptr) {
    return nullptr;
  }
  const std::uint64_t length = text.size();
  std::memcpy(block, &length, sizeof(length));
  auto* characters = reinterpret_cast<wchar_t*>(block + HeaderSize);
  if (!text.empty()) {
    std::memcpy(characters, text.data(), text.size() * sizeof(wchar_t));
  }
  characters[text.size()] = L'\0';
  return characters;
}

void FreeSystemString(BSTR text) {
  if (text != nullptr) {
    std::free(Header(text));
  }
}

std::wstring_view SystemStringView(BSTR text) {
  if (text == nullptr) {
    return {};
  }
  // Taking the stored length instead of looking for the terminator keeps null characters inside
  // the text.
  return {text, static_cast<std::size_t>(*Header(text))};
}

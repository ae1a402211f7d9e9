// POSIX build: UTF-8 and the 32-bit wide characters of this system, converted here (no system call).
#include "platform/text.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr wchar_t Replacement = 0xFFFD;

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

} // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t wc : text) {
    auto c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      c = Replacement;
    }
    AppendUtf8(c, out);
  }
  return out;
}

// Invalid input is replaced by one U+FFFD per maximal invalid part, as the Windows converter does.
// The output never has more characters than the input has bytes, so it is written in place.
void AppendFromUtf8(std::string_view bytes, std::wstring& text) {
  const std::size_t old = text.size();
  text.resize(old + bytes.size());
  wchar_t* out = text.data() + old;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // A client's output is mostly ASCII: eight bytes are looked at together and widened in a row.
    while (size - i >= 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, in + i, 8);
      if ((eight & 0x8080808080808080u) != 0) {
        break;
      }
      for (std::size_t k = 0; k < 8; ++k) {
        out[k] = static_cast<wchar_t>(in[i + k]);
      }
      out += 8;
      i += 8;
    }
    while (i < size && in[i] < 0x80) {
      *out++ = static_cast<wchar_t>(in[i++]);
    }
    if (i == size) {
      break;
    }
    const unsigned char lead = in[i];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0Fu;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07u;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      *out++ = Replacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool complete = true;
    for (std::size_t k = 1; k < length; ++k, ++j) {
      if (j >= size || in[j] < low || in[j] > high) {
        complete = false;
        break;
      }
      c = (c << 6) | (in[j] & 0x3Fu);
      low = 0x80;
      high = 0xBF;
    }
    *out++ = complete ? static_cast<wchar_t>(c) : Replacement;
    i = j;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}

} // namespace platform

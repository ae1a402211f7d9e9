// The letter case in which names are compared: two names are the same file when their characters fold
// alike one by one. Each UTF-16 unit folds to its simple uppercase letter, as the Windows file system
// compares names, and an uppercase letter in ASCII is then written in lower case, so that ASCII text
// folds with a few integer operations. The table is our own, so that every build folds alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace lettercase {
// Generated into LetterCaseTable.cpp: the block of 256 units that each high byte uses, and the blocks,
// as the difference of the folded unit to the unit (mod 2^16).
extern const std::uint8_t BlockOf[256];
extern const std::uint16_t Deltas[][256];
} // namespace lettercase

// `c` in the compared letter case. Characters beyond 16 bits (where wchar_t has 32) and surrogates
// stay as they are: the file system folds no pair of them.
[[nodiscard]] inline wchar_t FoldLetterCase(wchar_t c) {
  if (c < 0x80) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
  }
  const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
  if constexpr (sizeof(wchar_t) > 2) {
    if (unit > 0xFFFF) {
      return c;
    }
  }
  const std::uint32_t delta = lettercase::Deltas[lettercase::BlockOf[unit >> 8]][unit & 0xFF];
  return static_cast<wchar_t>((unit + delta) & 0xFFFF);
}

// True when `a` and `b` are the same text in the compared letter case: as long, and every character
// folding alike.
[[nodiscard]] inline bool EqualInLetterCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldLetterCase(a[i]) != FoldLetterCase(b[i])) {
      return false;
    }
  }
  return true;
}

// `text` with every character folded; the length never changes.
[[nodiscard]] std::wstring FoldedLetterCase(std::wstring_view text);

// The state bits of one item, as the client's two-letter status codes set them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A 32-bit set of state bits; 0 is a controlled, unchanged item (and what a file gets when the status
// answer does not list it). It converts to and from std::uint32_t, so bits test and combine as plain
// integers: `(flags & StatusFlags::Private) != 0`, `StatusFlags{StatusFlags::CheckedOut |
// StatusFlags::Changed}`.
struct StatusFlags {
  // The bit values are shared with the catalogue, the status texts and the file operations.
  static constexpr std::uint32_t Private = 0x1;            // "PR"
  static constexpr std::uint32_t Added = 0x2;              // "AD"
  static constexpr std::uint32_t Deleted = 0x4;            // "DE"
  static constexpr std::uint32_t LocallyDeleted = 0x8;     // "LD"
  static constexpr std::uint32_t Changed = 0x10;           // "CH"
  static constexpr std::uint32_t CheckedOut = 0x20;        // "CO"
  static constexpr std::uint32_t Copied = 0x40;            // "CP"
  static constexpr std::uint32_t Replaced = 0x80;          // "RP"
  static constexpr std::uint32_t LocallyMoved = 0x100;     // "LM"
  static constexpr std::uint32_t Moved = 0x200;            // "MV"
  static constexpr std::uint32_t Ignored = 0x400;          // "IG"
  static constexpr std::uint32_t Cloaked = 0x800;          // "CL"
  static constexpr std::uint32_t ContainsChanges = 0x1000; // "DC"
  static constexpr std::uint32_t HiddenChanged = 0x2000;   // "HC"

  constexpr StatusFlags() = default;
  constexpr StatusFlags(std::uint32_t value) : bits(value) {} // NOLINT: a bit set is its integer
  constexpr operator std::uint32_t() const { return bits; }   // NOLINT
  constexpr StatusFlags& operator|=(std::uint32_t more) {
    bits |= more;
    return *this;
  }

  std::uint32_t bits = 0;
};

// True when at least one bit of `mask` is set.
[[nodiscard]] constexpr bool HasAny(StatusFlags flags, std::uint32_t mask) {
  return (flags.bits & mask) != 0;
}

// One status code of the client: the bit it sets, and how a status text names that state.
struct StatusCode {
  std::wstring_view code;
  std::uint32_t bit;
  std::wstring_view name;
  // Where the name stands among those that follow "Controlled" (codes with the same place share their
  // name); 0 for the two states that lead the text instead (Private, Ignored).
  std::size_t controlledPlace;
};

// Every status code that sets a bit, in the order of their bits; any other text in the status field
// sets none. The parser, the status texts and the tests all read this table.
inline constexpr std::array<StatusCode, 14> StatusCodes{{
    {L"PR", StatusFlags::Private, L"Private", 0},
    {L"AD", StatusFlags::Added, L"Checked-out", 4},
    {L"DE", StatusFlags::Deleted, L"Deleted", 5},
    {L"LD", StatusFlags::LocallyDeleted, L"Deleted", 5},
    {L"CH", StatusFlags::Changed, L"Changed", 7},
    {L"CO", StatusFlags::CheckedOut, L"Checked-out", 4},
    {L"CP", StatusFlags::Copied, L"Copied", 1},
    {L"RP", StatusFlags::Replaced, L"Replaced", 2},
    {L"LM", StatusFlags::LocallyMoved, L"Moved", 6},
    {L"MV", StatusFlags::Moved, L"Moved", 6},
    {L"IG", StatusFlags::Ignored, L"Ignored", 0},
    {L"CL", StatusFlags::Cloaked, L"Cloaked", 8},
    {L"DC", StatusFlags::ContainsChanges, L"Contains changes", 3},
    {L"HC", StatusFlags::HiddenChanged, L"Hidden changed", 9},
}};

// The code of the table whose bit is `bit`.
[[nodiscard]] constexpr const StatusCode& StatusCodeOf(std::uint32_t bit) {
  for (const StatusCode& code : StatusCodes) {
    if (code.bit == bit) {
      return code;
    }
  }
  return StatusCodes[0]; // only for a bit that no code sets
}

// Every code is two capital letters: the bits of each pair, a table of 26 by 26 built from the codes.
inline constexpr std::size_t CodeLetters = 26;
static_assert([] {
  for (const StatusCode& code : StatusCodes) {
    if (code.code.size() != 2 || code.code[0] < L'A' || code.code[0] > L'Z' || code.code[1] < L'A' ||
        code.code[1] > L'Z') {
      return false;
    }
  }
  return true;
}());
inline constexpr auto StatusCodePairBits = [] {
  std::array<std::uint16_t, CodeLetters * CodeLetters> bits{};
  for (const StatusCode& code : StatusCodes) {
    bits[static_cast<std::size_t>(code.code[0] - L'A') * CodeLetters +
         static_cast<std::size_t>(code.code[1] - L'A')] |= static_cast<std::uint16_t>(code.bit);
  }
  return bits;
}();

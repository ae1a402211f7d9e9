// The state bits of one item, as the client's two-letter status codes set them.
#pragma once

#include <array>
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

// One status code of the client and the bit it sets.
struct StatusCode {
  std::wstring_view code;
  std::uint32_t bit;
};

// Every status code that sets a bit; any other text in the status field sets none.
inline constexpr std::array<StatusCode, 14> StatusCodes{{
    {L"PR", StatusFlags::Private},
    {L"AD", StatusFlags::Added},
    {L"DE", StatusFlags::Deleted},
    {L"LD", StatusFlags::LocallyDeleted},
    {L"CH", StatusFlags::Changed},
    {L"CO", StatusFlags::CheckedOut},
    {L"CP", StatusFlags::Copied},
    {L"RP", StatusFlags::Replaced},
    {L"LM", StatusFlags::LocallyMoved},
    {L"MV", StatusFlags::Moved},
    {L"IG", StatusFlags::Ignored},
    {L"CL", StatusFlags::Cloaked},
    {L"DC", StatusFlags::ContainsChanges},
    {L"HC", StatusFlags::HiddenChanged},
}};

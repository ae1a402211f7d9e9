// Status texts and overlay icons of state bits. Pure functions, apart from the text cache.
#include "plugin/StatusText.h"

#include <algorithm>

namespace {

constexpr std::wstring_view Separator = L" / ";

struct NamedState {
  std::uint32_t mask;
  std::wstring_view name;
};

// The names that follow "Controlled", in their order, each with the bits of the codes that share it:
// read from the table of status codes.
constexpr std::size_t ControlledNameCount = [] {
  // Places count from 1 and 0 means none, so the highest place is also the number of names, even
  // when several codes share one.
  std::size_t count = 0;
  for (const StatusCode& code : StatusCodes) {
    count = std::max(count, code.controlledPlace);
  }
  return count;
}();

constexpr auto ControlledStateNames = [] {
  // The braces zero every mask, which the OR below relies on. Codes with the same place merge
  // their bits into one entry, and the last of them sets its name.
  std::array<NamedState, ControlledNameCount> names{};
  for (const StatusCode& code : StatusCodes) {
    if (code.controlledPlace != 0) {
      names[code.controlledPlace - 1].mask |= code.bit;
      names[code.controlledPlace - 1].name = code.name;
    }
  }
  return names;
}();

struct IconRow {
  std::uint32_t mask; // 0 stands for the value 0 itself
  std::wstring_view tooltip;
  std::size_t index;
};

// The order is the precedence, because StatusIcon stops at the first match: Added with Changed
// shows "Checked-out", and Changed with Deleted shows "Changed".
constexpr std::array<IconRow, 6> IconRows{{
    {StatusFlags::Added | StatusFlags::CheckedOut, L"Checked-out", CheckedOutIcon},
    {StatusFlags::Changed | StatusFlags::Copied | StatusFlags::Replaced | StatusFlags::ContainsChanges,
     L"Changed", ChangedIcon},
    {StatusFlags::Ignored, L"Ignored", IgnoredIcon},
    {StatusFlags::Deleted | StatusFlags::LocallyDeleted, L"Deleted", DeletedIcon},
    {StatusFlags::LocallyMoved | StatusFlags::Moved, L"Moved", MovedIcon},
    {0, L"Controlled", ControlledIcon},
}};

} // namespace

StatusTextMap& StatusTextCache() {
  static StatusTextMap cache;
  return cache;
}

std::wstring BuildStatusText(StatusFlags flags) {
  const std::wstring_view privateName = StatusCodeOf(StatusFlags::Private).name;
  // Ignored is tested before Private, so a file with both bits still gets the longer text. Either
  // bit ends the text here, and other bits are then not named.
  if (HasAny(flags, StatusFlags::Ignored)) {
    return std::wstring(privateName) + std::wstring(Separator) +
           std::wstring(StatusCodeOf(StatusFlags::Ignored).name);
  }
  if (HasAny(flags, StatusFlags::Private)) {
    return std::wstring(privateName);
  }
  // With no named bit set, as for the value 0, the text stays plain "Controlled".
  std::wstring text = L"Controlled";
  for (const NamedState& state : ControlledStateNames) {
    if (HasAny(flags, state.mask)) {
      text += Separator;
      text += state.name;
    }
  }
  return text;
}

const std::wstring& StatusText(StatusFlags flags) {
  StatusTextMap& cache = StatusTextCache();
  const auto found = cache.find(flags.bits);
  if (found != cache.end()) {
    return found->second;
  }
  // Map nodes stay in place when others are added, so references handed out earlier survive this
  // insertion. Nothing here may erase entries.
  return cache.emplace(flags.bits, BuildStatusText(flags)).first->second;
}

std::optional<StatusIconChoice> StatusIcon(StatusFlags flags) {
  for (const IconRow& row : IconRows) {
    // A mask of 0 shares no bit with anything, so that row compares the whole value instead. Flags
    // holding only Private match neither way and fall through to nullopt.
    if (row.mask == 0 ? flags.bits == 0 : HasAny(flags, row.mask)) {
      return StatusIconChoice{row.index, row.tooltip};
    }
  }
  return std::nullopt;
}

std::wstring LockedByText(std::wstring_view owner) {
  std::wstring text = L"Locked by ";
  text += owner;
  return text;
}

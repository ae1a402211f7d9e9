// Status texts and overlay icons of state bits. Pure functions, apart from the text cache.
#include "plugin/StatusText.h"

namespace {

constexpr std::wstring_view Separator = L" / ";

struct NamedState {
  std::uint32_t mask;
  std::wstring_view name;
};

// The order in which the names follow "Controlled".
constexpr std::array<NamedState, 9> ControlledStateNames{{
    {StatusFlags::Copied, L"Copied"},
    {StatusFlags::Replaced, L"Replaced"},
    {StatusFlags::ContainsChanges, L"Contains changes"},
    {StatusFlags::Added | StatusFlags::CheckedOut, L"Checked-out"},
    {StatusFlags::Deleted | StatusFlags::LocallyDeleted, L"Deleted"},
    {StatusFlags::LocallyMoved | StatusFlags::Moved, L"Moved"},
    {StatusFlags::Changed, L"Changed"},
    {StatusFlags::Cloaked, L"Cloaked"},
    {StatusFlags::HiddenChanged, L"Hidden changed"},
}};

struct IconRow {
  std::uint32_t mask; // 0 stands for the value 0 itself
  std::wstring_view tooltip;
  std::size_t index;
};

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
  if (HasAny(flags, StatusFlags::Ignored)) {
    return L"Private / Ignored";
  }
  if (HasAny(flags, StatusFlags::Private)) {
    return L"Private";
  }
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
  return cache.emplace(flags.bits, BuildStatusText(flags)).first->second;
}

std::optional<StatusIconChoice> StatusIcon(StatusFlags flags) {
  for (const IconRow& row : IconRows) {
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

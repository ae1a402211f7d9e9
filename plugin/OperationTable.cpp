// The operation catalogue and the rule that enables its menu entries.
#include "plugin/OperationTable.h"

namespace {

// Ids 10 to 12 serve only the host's own actions and so have no text.
constexpr std::array<const wchar_t*, OperationId::Count> OperationNames{
    L"Add",  L"Checkin", L"Checkout", L"Update", L"Move", L"Rename", L"Delete",
    L"Diff", L"Undo",    L"History",  L"",       L"",     L""};

constexpr std::uint32_t Bit(std::uint32_t id) {
  return 1u << id;
}

struct AllowRow {
  std::uint32_t test; // any of these flags set
  std::uint32_t allowed;
};

using namespace OperationId;

// In the order in which the rows are tried; a state that none matches is controlled and unchanged.
// Update and ids 10 to 12 are allowed by no row.
constexpr std::array<AllowRow, 10> AllowRows{{
    {StatusFlags::Private, Bit(Add) | Bit(Checkin) | Bit(Move) | Bit(Rename) | Bit(Delete)},
    {StatusFlags::Cloaked | StatusFlags::HiddenChanged | StatusFlags::Copied | StatusFlags::Replaced,
     Bit(Checkin) | Bit(Checkout) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(Diff) | Bit(Undo) |
         Bit(History)},
    {StatusFlags::ContainsChanges,
     Bit(Checkin) | Bit(Checkout) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(Undo) | Bit(History)},
    {StatusFlags::Added, Bit(Checkin) | Bit(Move) | Bit(Rename) | Bit(Delete)},
    {StatusFlags::Deleted | StatusFlags::LocallyDeleted, Bit(Checkin) | Bit(Checkout) | Bit(Undo)},
    {StatusFlags::Moved,
     Bit(Checkin) | Bit(Checkout) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(Undo) | Bit(History)},
    {StatusFlags::LocallyMoved, Bit(Checkin) | Bit(Checkout) | Bit(Undo)},
    {StatusFlags::Changed, Bit(Checkin) | Bit(Checkout) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(Diff) |
                               Bit(Undo) | Bit(History)},
    {StatusFlags::CheckedOut,
     Bit(Checkin) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(Diff) | Bit(Undo) | Bit(History)},
    {StatusFlags::Ignored, Bit(Add) | Bit(Checkin) | Bit(Move) | Bit(Rename) | Bit(Delete)},
}};
constexpr std::uint32_t AllowedWhenUnchanged =
    Bit(Checkout) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(History);

constexpr std::array<std::uint32_t, 9> FullMenu{Add,  Checkin, Checkout, Delete, Rename,
                                                Move, Undo,    Diff,     History};
constexpr std::array<std::uint32_t, 6> ShortMenu{Add, Checkin, Checkout, Undo, Diff, History};

} // namespace

OperationRecords& OperationTable() {
  static OperationRecords table{};
  return table;
}

const wchar_t* OperationName(std::uint32_t id) {
  return id < OperationId::Count ? OperationNames[id] : L"";
}

std::uint32_t OperationEffect(std::uint32_t id) {
  if (id == Checkin) {
    return 2;
  }
  constexpr std::uint32_t rewriting = Bit(Update) | Bit(Move) | Bit(Rename) | Bit(Delete) | Bit(Undo);
  return id < OperationId::Count && (rewriting & Bit(id)) != 0 ? 1 : 0;
}

bool IsOperationAllowed(std::uint32_t id, StatusFlags flags) {
  if (id >= OperationId::Count) {
    return false;
  }
  for (const AllowRow& row : AllowRows) {
    if (HasAny(flags, row.test)) {
      return (row.allowed & Bit(id)) != 0;
    }
  }
  return (AllowedWhenUnchanged & Bit(id)) != 0;
}

std::span<const std::uint32_t> MenuOperations(std::uint32_t menuType) {
  switch (menuType) {
  case 0:
  case 1:
    return FullMenu;
  case 3:
    return ShortMenu;
  default:
    return {};
  }
}

bool IsEntryEnabled(std::uint32_t id, const SelectionStates& states, std::size_t fileCount,
                    bool partialWorkspace) {
  if (fileCount > 1 && (id >= OperationId::Count || (MultiSelectionOperations & Bit(id)) == 0)) {
    return false;
  }
  for (const std::uint32_t state : states) {
    if (partialWorkspace && id == Checkin && HasAny(state, StatusFlags::Private)) {
      return false;
    }
    if (!IsOperationAllowed(id, state)) {
      return false;
    }
  }
  return true;
}

void UpdateOperationTable(OperationRecords& table, const SelectionStates& states, std::size_t fileCount,
                          bool partialWorkspace) {
  for (std::uint32_t id = 0; id < OperationId::Count; ++id) {
    table[id].id = id; // the same value every time: record i always holds id i
    table[id].enabled = IsEntryEnabled(id, states, fileCount, partialWorkspace);
  }
}

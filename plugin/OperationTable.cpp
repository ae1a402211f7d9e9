// The operation catalogue and the rule that enables its menu entries: one descriptor per operation,
// in id order.
#include "plugin/OperationTable.h"

#include <initializer_list>

#include "plugin/FileOperationResult.h"
#include "plugin/TrellicSourceControl.h"

namespace {

// The rows of the rule, in the order in which they are tried: the first whose test matches a state
// decides; a state that none matches is controlled and unchanged.
enum Row : std::uint32_t {
  // The values do double duty: each is the index of the row's test and the bit number of the row
  // in a descriptor's allowedIn. Moving a row therefore changes which state wins.
  PrivateRow,
  UnusualRow,
  ContainsChangesRow,
  AddedRow,
  DeletedRow,
  MovedRow,
  LocallyMovedRow,
  ChangedRow,
  CheckedOutRow,
  IgnoredRow,
  // Has no test of its own. Its value, 10, is the number of tests before it and sizes RowTests, so
  // it must stay last.
  UnchangedRow,
};

struct RowTest {
  Row row;
  std::uint32_t anyOf; // the row matches when any of these flags is set
};

// Order settles states with several flags: Moved together with Changed is decided by MovedRow, so
// Diff is off, although ChangedRow alone would allow it.
constexpr std::array<RowTest, UnchangedRow> RowTests{{
    {PrivateRow, StatusFlags::Private},
    {UnusualRow,
     StatusFlags::Cloaked | StatusFlags::HiddenChanged | StatusFlags::Copied | StatusFlags::Replaced},
    {ContainsChangesRow, StatusFlags::ContainsChanges},
    {AddedRow, StatusFlags::Added},
    {DeletedRow, StatusFlags::Deleted | StatusFlags::LocallyDeleted},
    {MovedRow, StatusFlags::Moved},
    {LocallyMovedRow, StatusFlags::LocallyMoved},
    {ChangedRow, StatusFlags::Changed},
    {CheckedOutRow, StatusFlags::CheckedOut},
    {IgnoredRow, StatusFlags::Ignored},
}};

// Catches swapped tests at compile time, and forgotten ones too: a missing element is zero-filled,
// and its row 0 does not equal its index.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < RowTests.size(); ++i) {
    if (RowTests[i].row != i) {
      return false;
    }
  }
  return true;
}
static_assert(RowsInOrder(), "the row tests are tried in the order of the rows");

// Turns a list of rows into the bit mask stored in allowedIn. In({PrivateRow, IgnoredRow}) sets
// bits 0 and 9, which gives 513.
constexpr std::uint32_t In(std::initializer_list<Row> rows) {
  std::uint32_t mask = 0;
  for (const Row row : rows) {
    mask |= 1u << row;
  }
  return mask;
}

// These values leave the module through OperationEffect, so they are fixed numbers and not free to
// renumber. NoEffect is also the answer for an unknown id.
constexpr std::uint32_t NoEffect = 0;
constexpr std::uint32_t RewritesFiles = 1;
constexpr std::uint32_t ChecksIn = 2;

// Every row but the last: whatever the client reports about a file, it has something to check in.
constexpr std::uint32_t AnyReportedState =
    In({PrivateRow, UnusualRow, ContainsChangesRow, AddedRow, DeletedRow, MovedRow, LocallyMovedRow,
        ChangedRow, CheckedOutRow, IgnoredRow});
// A file that is still where the workspace has it can be moved, renamed and deleted.
constexpr std::uint32_t FileInPlace = In({PrivateRow, UnusualRow, ContainsChangesRow, AddedRow, MovedRow,
                                          ChangedRow, CheckedOutRow, IgnoredRow, UnchangedRow});

using AK::Wwise::IStringList;
using Result = AK::Wwise::ISourceControl::IOperationResult;

} // namespace

// Holds the catalogue; a friend of the source-control object so that the handlers reach its
// operations.
struct OperationCatalogue {
  static constexpr std::array<OperationDescriptor, OperationId::Count> Descriptors() {
    using namespace OperationId;
    return {{
        {.id = Add,
         .name = L"Add",
         .effect = NoEffect,
         .severalFiles = true,
         .allowedIn = In({PrivateRow, IgnoredRow}),
         .fullMenuPlace = 1,
         .shortMenuPlace = 1,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           self.AddFiles(files);
           return nullptr;
         }},
        {.id = Checkin,
         .name = L"Checkin",
         .effect = ChecksIn,
         .severalFiles = true,
         .allowedIn = AnyReportedState,
         .privateNeedsFullWorkspace = true,
         .fullMenuPlace = 2,
         .shortMenuPlace = 2,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           self.CheckinFiles(files);
           return nullptr;
         }},
        {.id = Checkout,
         .name = L"Checkout",
         .effect = NoEffect,
         .severalFiles = true,
         .allowedIn = In({UnusualRow, ContainsChangesRow, DeletedRow, MovedRow, LocallyMovedRow, ChangedRow,
                          UnchangedRow}),
         .fullMenuPlace = 3,
         .shortMenuPlace = 3,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           (void)self.CheckoutFiles(files);
           return nullptr;
         }},
        {.id = Update,
         .name = L"Update",
         .effect = RewritesFiles,
         .actsOnFiles = false, // it names the workspace
         .handler = [](TrellicSourceControl& self, const IStringList&, const IStringList*) -> Result* {
           self.UpdateWorkspace();
           return nullptr;
         }},
        {.id = Move,
         .name = L"Move",
         .effect = RewritesFiles,
         .severalFiles = true,
         .allowedIn = FileInPlace,
         .fullMenuPlace = 6,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           return self.MoveFiles(files);
         }},
        {.id = Rename,
         .name = L"Rename",
         .effect = RewritesFiles,
         .allowedIn = FileInPlace,
         .fullMenuPlace = 5,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           return self.RenameFile(files);
         }},
        {.id = Delete,
         .name = L"Delete",
         .effect = RewritesFiles,
         .severalFiles = true,
         .allowedIn = FileInPlace,
         .fullMenuPlace = 4,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           return self.DeleteFiles(files, true);
         }},
        {.id = Diff,
         .name = L"Diff",
         .effect = NoEffect,
         .allowedIn = In({UnusualRow, ChangedRow, CheckedOutRow}),
         .fullMenuPlace = 8,
         .shortMenuPlace = 5,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           self.DiffFile(files);
           return nullptr;
         }},
        {.id = Undo,
         .name = L"Undo",
         .effect = RewritesFiles,
         .severalFiles = true,
         .allowedIn = In({UnusualRow, ContainsChangesRow, DeletedRow, MovedRow, LocallyMovedRow, ChangedRow,
                          CheckedOutRow}),
         .fullMenuPlace = 7,
         .shortMenuPlace = 4,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           self.UndoFiles(files);
           return nullptr;
         }},
        {.id = History,
         .name = L"History",
         .effect = NoEffect,
         .allowedIn = In({UnusualRow, ContainsChangesRow, MovedRow, ChangedRow, CheckedOutRow, UnchangedRow}),
         .fullMenuPlace = 9,
         .shortMenuPlace = 6,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           self.ShowHistory(files);
           return nullptr;
         }},
        // The host's own actions: no menu text, no menu, never enabled by a selection.
        {.id = MoveNoUi,
         .handler = [](TrellicSourceControl& self, const IStringList& files,
                       const IStringList* targets) -> Result* { return self.MoveToTargets(files, targets); }},
        {.id = RenameNoUi,
         .handler = [](TrellicSourceControl& self, const IStringList& files,
                       const IStringList* targets) -> Result* { return self.MoveToTargets(files, targets); }},
        {.id = DeleteNoUi,
         .handler = [](TrellicSourceControl& self, const IStringList& files, const IStringList*) -> Result* {
           return self.DeleteFiles(files, false);
         }},
    }};
  }
};

namespace {

// The single instance from which the menus and masks are derived. It has static storage, so the
// pointers handed out by FindOperation stay valid.
constexpr std::array<OperationDescriptor, OperationId::Count> Operations = OperationCatalogue::Descriptors();

// FindOperation indexes by id without searching, so position and id must agree. A forgotten last
// descriptor is caught as well, since its default id 0 differs from its index.
constexpr bool DescriptorsInIdOrder() {
  for (std::uint32_t i = 0; i < Operations.size(); ++i) {
    if (Operations[i].id != i) {
      return false;
    }
  }
  return true;
}
static_assert(DescriptorsInIdOrder(), "descriptor i describes operation i");

using MenuPlace = std::uint8_t OperationDescriptor::*;

// The pointer to member selects which menu is counted, so the same code serves both. A place of 0
// means not listed.
constexpr std::size_t MenuLength(MenuPlace place) {
  std::size_t length = 0;
  for (const OperationDescriptor& operation : Operations) {
    length += operation.*place != 0 ? 1 : 0;
  }
  return length;
}

// The ids of a menu in the order of their places.
template <std::size_t Length> constexpr std::array<std::uint32_t, Length> MenuOf(MenuPlace place) {
  std::array<std::uint32_t, Length> menu{};
  for (const OperationDescriptor& operation : Operations) {
    if (operation.*place != 0) {
      // Places start at 1 and indices at 0: Delete, id 6 at full place 4, lands in menu[3]. A gap
      // would leave a 0 behind, which reads as Add; EachPlaceOnce rules that out.
      menu[operation.*place - 1u] = operation.id;
    }
  }
  return menu;
}

// With N listed operations, places that are all between 1 and N and all different must fill 1 to
// N, so no separate search for gaps is needed.
constexpr bool EachPlaceOnce(MenuPlace place) {
  std::uint32_t taken = 0;
  for (const OperationDescriptor& operation : Operations) {
    const std::uint32_t value = operation.*place;
    if (value == 0) {
      continue;
    }
    // The range test comes first, so the shift is only made for a place no larger than the number
    // of listed operations, well below the 32 bits of the mask.
    if (value > MenuLength(place) || (taken & (1u << value)) != 0) {
      return false;
    }
    taken |= 1u << value;
  }
  return true;
}
static_assert(EachPlaceOnce(&OperationDescriptor::fullMenuPlace) &&
                  EachPlaceOnce(&OperationDescriptor::shortMenuPlace),
              "the places of a menu run from 1 without gap or repeat");

// Holds the ids 0, 1, 2, 6, 5, 4, 8, 7, 9: the places in the descriptors decide, not the order of
// the ids.
constexpr auto FullMenu =
    MenuOf<MenuLength(&OperationDescriptor::fullMenuPlace)>(&OperationDescriptor::fullMenuPlace);
// Holds the ids 0, 1, 2, 8, 7, 9; Move, Rename and Delete have no place here.
constexpr auto ShortMenu =
    MenuOf<MenuLength(&OperationDescriptor::shortMenuPlace)>(&OperationDescriptor::shortMenuPlace);

// Bit n stands for operation id n. Add, Checkin, Checkout, Move, Delete and Undo set bits 0, 1, 2,
// 4, 6 and 8, so the mask is 343.
constexpr std::uint32_t SeveralFilesMask() {
  std::uint32_t mask = 0;
  for (const OperationDescriptor& operation : Operations) {
    mask |= operation.severalFiles ? 1u << operation.id : 0u;
  }
  return mask;
}

} // namespace

const OperationDescriptor* FindOperation(std::uint32_t id) {
  return id < Operations.size() ? &Operations[id] : nullptr;
}

// Created on the first call and kept until the module ends. Every caller gets the same records, so
// an update for one selection replaces the flags of the one before.
OperationRecords& OperationTable() {
  static OperationRecords table{};
  return table;
}

std::uint32_t MultiSelectionOperations() {
  return SeveralFilesMask();
}

const wchar_t* OperationName(std::uint32_t id) {
  const OperationDescriptor* operation = FindOperation(id);
  return operation != nullptr ? operation->name : L"";
}

std::uint32_t OperationEffect(std::uint32_t id) {
  const OperationDescriptor* operation = FindOperation(id);
  return operation != nullptr ? operation->effect : NoEffect;
}

// Finds the deciding row, then looks up its bit in allowedIn. Flags of 0 match no test and leave
// UnchangedRow, bit 10, which Checkout and History allow but Checkin does not.
bool IsOperationAllowed(std::uint32_t id, StatusFlags flags) {
  const OperationDescriptor* operation = FindOperation(id);
  if (operation == nullptr) {
    return false;
  }
  Row decides = UnchangedRow;
  for (const RowTest& test : RowTests) {
    if (HasAny(flags, test.anyOf)) {
      decides = test.row;
      // Later matches must not override an earlier row, so the search ends here.
      break;
    }
  }
  return (operation->allowedIn & (1u << decides)) != 0;
}

// The spans point into the constexpr menu arrays and stay valid after the call. Menu type 2, like
// every type not named here, gets an empty span.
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

// The file count is passed separately because the states are distinct values: five files in the
// same state give one entry in the set, yet still count as several files.
bool IsEntryEnabled(std::uint32_t id, const SelectionStates& states, std::size_t fileCount,
                    bool partialWorkspace) {
  const OperationDescriptor* operation = FindOperation(id);
  if (fileCount > 1 && (operation == nullptr || !operation->severalFiles)) {
    return false;
  }
  // One refusing state is enough to disable the entry. With no states the loop does not run, which
  // is the one way Update can be enabled, as it allows no row.
  for (const std::uint32_t state : states) {
    // Asked in addition to the rule, because the rule sees only flags: Checkin allows PrivateRow,
    // and the kind of workspace is known only here.
    if (partialWorkspace && operation != nullptr && operation->privateNeedsFullWorkspace &&
        HasAny(state, StatusFlags::Private)) {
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
  // Covers every id, including those in no menu, so no flag from an earlier selection survives.
  for (std::uint32_t id = 0; id < OperationId::Count; ++id) {
    table[id].id = id; // the same value every time: record i always holds id i
    table[id].enabled = IsEntryEnabled(id, states, fileCount, partialWorkspace);
  }
}

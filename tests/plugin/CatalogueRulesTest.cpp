// The operation catalogue: the rule table in its order, the menus built from the selection's states,
// names and effects.
#include <gtest/gtest.h>

#include <string>

#include "plugin/OperationTable.h"

namespace {

// The ids allowed for a state, as a text of one letter per id 0 to 12 ('-' when not allowed):
// A Add, I Checkin, O Checkout, U Update, M Move, R Rename, D Delete, F Diff, N Undo, H History.
std::string Allowed(StatusFlags flags) {
  // Indexed by operation id, so the letters must stay in id order. The dots cover ids 10 to 12 and
  // would appear in the result if a rule ever allowed one of them.
  const char letters[] = "AIOUMRDFNH...";
  std::string text;
  for (std::uint32_t id = 0; id < OperationId::Count; ++id) {
    text += IsOperationAllowed(id, flags) ? letters[id] : '-';
  }
  return text;
}

// The first matching row decides alone; later rows add nothing. Flags 0x12 are Added (0x2) with
// Changed (0x10) and give the Added row, without Checkout, Diff, Undo or History. With rows 4 and
// 8 swapped, all four would be allowed. The combined flags in the table are there to pin this
// order.
TEST(IsOperationAllowed, OneStatePerRowInTableOrder) {
  struct Case {
    std::uint32_t flags;
    const char* allowed;
  };
  const Case cases[] = {
      {0x1, "AI--MRD------"},    // row 1 Private
      {0x401, "AI--MRD------"},  // row 1 before row 10
      {0x800, "-IO-MRDFNH---"},  // row 2 Cloaked
      {0x2000, "-IO-MRDFNH---"}, // row 2 HiddenChanged
      {0x40, "-IO-MRDFNH---"},   // row 2 Copied
      {0x80, "-IO-MRDFNH---"},   // row 2 Replaced
      {0x1040, "-IO-MRDFNH---"}, // row 2 before row 3
      {0x1000, "-IO-MRD-NH---"}, // row 3 ContainsChanges
      {0x2, "-I--MRD------"},    // row 4 Added
      {0x12, "-I--MRD------"},   // row 4 before row 8
      {0x4, "-IO-----N----"},    // row 5 Deleted
      {0x8, "-IO-----N----"},    // row 5 LocallyDeleted
      {0x14, "-IO-----N----"},   // row 5 before row 8
      {0x200, "-IO-MRD-NH---"},  // row 6 Moved
      {0x100, "-IO-----N----"},  // row 7 LocallyMoved
      {0x10, "-IO-MRDFNH---"},   // row 8 Changed
      {0x30, "-IO-MRDFNH---"},   // row 8 before row 9
      {0x20, "-I--MRDFNH---"},   // row 9 CheckedOut
      {0x400, "AI--MRD------"},  // row 10 Ignored
      {0x0, "--O-MRD--H---"},    // row 11: controlled and unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Allowed(c.flags), c.allowed) << "flags 0x" << std::hex << c.flags;
  }
  // Ids run from 0 to 12, so 13 is the first one past the end and must be refused whatever the
  // flags.
  EXPECT_FALSE(IsOperationAllowed(13, 0));
}

// A menu as its on/off texts in menu order, e.g. "Add off, Checkin on".
std::string Menu(std::uint32_t menuType, const SelectionStates& states, std::size_t fileCount,
                 bool partial = false) {
  // Starts value-initialised, so the id check in the loop shows that UpdateOperationTable leaves
  // each listed record with its own id as well as its enabled flag.
  OperationRecords table{};
  UpdateOperationTable(table, states, fileCount, partial);
  std::string text;
  // A menu type without operations never enters the loop and gives an empty text, as types 2 and 7
  // do below.
  for (const std::uint32_t id : MenuOperations(menuType)) {
    EXPECT_EQ(table[id].id, id);
    // The names are plain ASCII, so narrowing them character by character loses nothing.
    const std::wstring name = OperationName(id);
    text += (text.empty() ? "" : ", ") + std::string(name.begin(), name.end()) +
            (table[id].enabled ? " on" : " off");
  }
  return text;
}

// An operation is on when every state in the selection allows it. Private (0x1) with unchanged
// (0x0) loses Checkin because the unchanged file refuses it, and Checkout because the private one
// does. With no states nothing refuses, so a failed query leaves on whatever the file count
// permits. A partial workspace takes Checkin away from private files, also when they are ignored
// (0x401), but not from changed ones.
TEST(OperationList, MenusOfTheSelectionsStates) {
  struct Case {
    const char* what;
    std::uint32_t menuType;
    SelectionStates states;
    // Kept apart from the states, since several files can share one: two changed files are {0x10}
    // with a count of 2. From two files on, Rename, Diff and History go off even where the state
    // allows them.
    std::size_t files;
    bool partial;
    const char* menu;
  };
  const Case cases[] = {
      {"one unchanged file",
       0,
       {0x0},
       1,
       false,
       "Add off, Checkin off, Checkout on, Delete on, Rename on, Move on, Undo off, Diff off, History on"},
      {"checked out and changed",
       0,
       {0x30},
       1,
       false,
       "Add off, Checkin on, Checkout on, Delete on, Rename on, Move on, Undo on, Diff on, History on"},
      {"only checked out",
       1,
       {0x20},
       1,
       false,
       "Add off, Checkin on, Checkout off, Delete on, Rename on, Move on, Undo on, Diff on, History on"},
      {"private",
       0,
       {0x1},
       1,
       false,
       "Add on, Checkin on, Checkout off, Delete on, Rename on, Move on, Undo off, Diff off, History off"},
      {"private in a partial workspace",
       0,
       {0x1},
       1,
       true,
       "Add on, Checkin off, Checkout off, Delete on, Rename on, Move on, Undo off, Diff off, History off"},
      {"ignored private in a partial workspace",
       0,
       {0x401},
       1,
       true,
       "Add on, Checkin off, Checkout off, Delete on, Rename on, Move on, Undo off, Diff off, History off"},
      {"changed in a partial workspace",
       0,
       {0x10},
       1,
       true,
       "Add off, Checkin on, Checkout on, Delete on, Rename on, Move on, Undo on, Diff on, History on"},
      {"added",
       0,
       {0x2},
       1,
       false,
       "Add off, Checkin on, Checkout off, Delete on, Rename on, Move on, Undo off, Diff off, History off"},
      {"locally deleted",
       0,
       {0x8},
       1,
       false,
       "Add off, Checkin on, Checkout on, Delete off, Rename off, Move off, Undo on, Diff off, History off"},
      {"two files, private and unchanged",
       0,
       {0x1, 0x0},
       2,
       false,
       "Add off, Checkin off, Checkout off, Delete on, Rename off, Move on, Undo off, Diff off, History off"},
      {"two changed files",
       0,
       {0x10},
       2,
       false,
       "Add off, Checkin on, Checkout on, Delete on, Rename off, Move on, Undo on, Diff off, History off"},
      {"several files whose query failed",
       0,
       {},
       3,
       false,
       "Add on, Checkin on, Checkout on, Delete on, Rename off, Move on, Undo on, Diff off, History off"},
      {"an empty selection",
       0,
       {},
       0,
       false,
       "Add on, Checkin on, Checkout on, Delete on, Rename on, Move on, Undo on, Diff on, History on"},
      {"menu type 3", 3, {0x10}, 1, false, "Add off, Checkin on, Checkout on, Undo on, Diff on, History on"},
      {"menu type 2", 2, {0x10}, 1, false, ""},
      {"an unknown menu type", 7, {0x10}, 1, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Menu(c.menuType, c.states, c.files, c.partial), c.menu) << c.what;
  }
}

TEST(OperationList, TheHostOnlyOperationsAreNeverEnabledBySelection) {
  OperationRecords table{};
  UpdateOperationTable(table, {0x0}, 1, false);
  for (const std::uint32_t id :
       {OperationId::Update, OperationId::MoveNoUi, OperationId::RenameNoUi, OperationId::DeleteNoUi}) {
    EXPECT_FALSE(table[id].enabled) << id;
  }
  // One bit per operation id: 0x157 is 1 + 2 + 4 + 16 + 64 + 256, bits 0, 1, 2, 4, 6 and 8, which
  // are Add, Checkin, Checkout, Move, Delete and Undo. A new id or a changed order of ids changes
  // this mask.
  EXPECT_EQ(MultiSelectionOperations(), 0x157u);
}

TEST(OperationCatalogue, NamesAndEffects) {
  // Ids 10 to 12 are real operations without a name; 13 is out of range and answers in the same
  // way, with an empty text and effect 0, not with a null pointer.
  const wchar_t* names[] = {L"Add",  L"Checkin", L"Checkout", L"Update", L"Move", L"Rename", L"Delete",
                            L"Diff", L"Undo",    L"History",  L"",       L"",     L"",       L""};
  const std::uint32_t effects[] = {0, 2, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  for (std::uint32_t id = 0; id < 14; ++id) {
    EXPECT_STREQ(OperationName(id), names[id]) << id;
    EXPECT_EQ(OperationEffect(id), effects[id]) << id;
  }
  // The largest value shows that the lookup checks the range and does not merely stop at 13.
  EXPECT_STREQ(OperationName(0xFFFFFFFFu), L"");
  EXPECT_EQ(OperationEffect(0xFFFFFFFFu), 0u);
}

TEST(OperationCatalogue, EachOperationHasItsDescriptorWithAHandler) {
  for (std::uint32_t id = 0; id < OperationId::Count; ++id) {
    const OperationDescriptor* operation = FindOperation(id);
    // Fatal, unlike the checks after it, because they dereference the pointer.
    ASSERT_NE(operation, nullptr) << id;
    EXPECT_EQ(operation->id, id);
    EXPECT_NE(operation->handler, nullptr) << id;
  }
  EXPECT_EQ(FindOperation(OperationId::Count), nullptr);
}

} // namespace

// The status text, overlay icon and tooltip of state bits, and the owner text of a lock.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "plugin/StatusText.h"

namespace {

struct StatusCase {
  std::uint32_t flags;
  const wchar_t* text;
  int resourceId; // 0: no icon and no tooltip
  const wchar_t* tooltip;
};

int ResourceIdOf(std::uint32_t flags, std::wstring& tooltip) {
  const auto choice = StatusIcon(flags);
  if (!choice) {
    tooltip = L"(none)";
    return 0;
  }
  tooltip = std::wstring(choice->tooltip);
  return StatusIconResourceIds.at(choice->index);
}

TEST(StatusText, TextIconAndTooltipOfEachState) {
  const StatusCase cases[] = {
      {0x30, L"Controlled / Checked-out / Changed", 2005, L"Checked-out"},
      {0x2, L"Controlled / Checked-out", 2005, L"Checked-out"},
      {0x22, L"Controlled / Checked-out", 2005, L"Checked-out"},
      {0x14, L"Controlled / Deleted / Changed", 2009, L"Changed"},
      {0x1040, L"Controlled / Copied / Contains changes", 2009, L"Changed"},
      {0x80, L"Controlled / Replaced", 2009, L"Changed"},
      {0x401, L"Private / Ignored", 2008, L"Ignored"},
      {0x400, L"Private / Ignored", 2008, L"Ignored"},
      {0x1, L"Private", 0, nullptr},
      {0x2800, L"Controlled / Cloaked / Hidden changed", 0, nullptr},
      {0x4, L"Controlled / Deleted", 2007, L"Deleted"},
      {0x8, L"Controlled / Deleted", 2007, L"Deleted"},
      {0xC, L"Controlled / Deleted", 2007, L"Deleted"},
      {0x200, L"Controlled / Moved", 2014, L"Moved"},
      {0x100, L"Controlled / Moved", 2014, L"Moved"},
      {0x0, L"Controlled", 2011, L"Controlled"},
      // Every state at once: the names in their fixed order, and Checked-out and Changed win the icon.
      {0x3BFE,
       L"Controlled / Copied / Replaced / Contains changes / Checked-out / Deleted / Moved / Changed / "
       L"Cloaked / Hidden changed",
       2005, L"Checked-out"},
      // Ignored outranks Deleted and Moved for the icon, and Private for the text.
      {0x40C, L"Private / Ignored", 2008, L"Ignored"},
      // Deleted outranks Moved.
      {0x204, L"Controlled / Deleted / Moved", 2007, L"Deleted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    EXPECT_EQ(StatusText(c.flags), c.text);
    EXPECT_EQ(BuildStatusText(c.flags), c.text);
    std::wstring tooltip;
    EXPECT_EQ(ResourceIdOf(c.flags, tooltip), c.resourceId);
    EXPECT_EQ(tooltip, c.tooltip == nullptr ? L"(none)" : c.tooltip);
  }
}

// Every code of the status table alone, so that a code added to the table without a text shows.
TEST(StatusText, EachCodeAloneShowsItsStateName) {
  const std::map<std::wstring_view, std::wstring_view> texts = {
      {L"PR", L"Private"},
      {L"AD", L"Controlled / Checked-out"},
      {L"DE", L"Controlled / Deleted"},
      {L"LD", L"Controlled / Deleted"},
      {L"CH", L"Controlled / Changed"},
      {L"CO", L"Controlled / Checked-out"},
      {L"CP", L"Controlled / Copied"},
      {L"RP", L"Controlled / Replaced"},
      {L"LM", L"Controlled / Moved"},
      {L"MV", L"Controlled / Moved"},
      {L"IG", L"Private / Ignored"},
      {L"CL", L"Controlled / Cloaked"},
      {L"DC", L"Controlled / Contains changes"},
      {L"HC", L"Controlled / Hidden changed"},
  };
  ASSERT_EQ(texts.size(), StatusCodes.size());
  for (const StatusCode& code : StatusCodes) {
    EXPECT_EQ(BuildStatusText(code.bit), texts.at(code.code)) << std::wstring(code.code);
  }
}

TEST(StatusText, EachValueIsBuiltOnceAndKept) {
  const std::wstring& first = StatusText(0x1234);
  const std::size_t size = StatusTextCache().size();
  const std::wstring& again = StatusText(0x1234);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(StatusTextCache().size(), size);
  (void)StatusText(0x1235);
  EXPECT_EQ(StatusTextCache().size(), size + 1);
}

TEST(StatusText, IconIndexesFollowTheResourceTable) {
  EXPECT_EQ(StatusIconResourceIds, (std::array<int, 6>{2009, 2005, 2011, 2007, 2008, 2014}));
}

TEST(StatusText, LockOwnerText) {
  EXPECT_EQ(LockedByText(L"build"), L"Locked by build");
  EXPECT_EQ(LockedByText(L"J\u00fcrgen %s"), L"Locked by J\u00fcrgen %s");
}

} // namespace

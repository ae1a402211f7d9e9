// Which reported items the missing, changed and controlled answers keep: exact values, not bits.
#include <gtest/gtest.h>

#include "plugin/ProjectRules.h"

namespace {

TEST(ProjectRules, ExactValuesDecide) {
  struct Case {
    std::uint32_t flags;
    bool missing;
    bool changed; // kept by the changed-files answer (before the directory test)
    bool controlled;
  };
  const Case cases[] = {
      {0x4, true, true, true},      {0x8, true, true, true},      {0xC, false, true, true},
      {0x14, false, true, true},    {0x400, false, false, false}, {0x800, false, false, true},
      {0x2000, false, false, true}, {0x0, false, false, true},    {0x401, false, true, true},
      {0x810, false, true, true},   {0x1, false, true, false},    {0x10, false, true, true},
      {0x2800, false, true, true},  {0x1000, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    EXPECT_EQ(IsMissingState(c.flags), c.missing);
    EXPECT_EQ(!IsUnchangedState(c.flags), c.changed);
    EXPECT_EQ(!IsUncontrolledState(c.flags), c.controlled);
  }
}

} // namespace

// Lock list lines filed by workspace-relative path.
#include <gtest/gtest.h>

#include "commands/LockQuery.h"

namespace {

TEST(LockListCommandTextTest, IsMachineReadableWithTheSeparator) {
  EXPECT_EQ(LockListCommandText(), L"lock list --machinereadable --fieldseparator=\"#~#~#\"");
  EXPECT_EQ(&LockListCommandText(), &LockListCommandText());
}

TEST(ParseLockLinesTest, OwnerUnderTheBackslashPath) {
  LockMap locks;
  ParseLockLines(
      {
          L"1#~#~#alice#~#~#x#~#~#/Audio/a.wav",
          L"2#~#~#bob#~#~#x#~#~#/Audio/A.wav#~#~#more#~#~#fields",
          L"3#~#~#carol#~#~#x#~#~#/Audio/a.wav",     // same path: the first owner stays
          L"4#~#~#dave#~#~#/Audio/three-fields.wav", // three fields: nothing
          L"no separator",
          L"",
          L"5#~#~#J\u00fcrgen#~#~##~#~#/M\u00fasica/\u65e5.wav",
      },
      locks);
  const LockMap expected = {
      {L"\\Audio\\a.wav", L"alice"},
      {L"\\Audio\\A.wav", L"bob"},
      {L"\\M\u00fasica\\\u65e5.wav", L"J\u00fcrgen"},
  };
  EXPECT_EQ(locks, expected);
  EXPECT_EQ(locks.count(L"\\audio\\a.wav"), 0u); // keys are case-sensitive
}

TEST(ParseLockLinesTest, OnlyAddsToWhatTheMapHolds) {
  LockMap locks = {{L"\\Audio\\a.wav", L"earlier"}};
  ParseLockLines({L"1#~#~#alice#~#~#x#~#~#/Audio/a.wav", L"1#~#~#bob#~#~#x#~#~#/b.wav"}, locks);
  EXPECT_EQ(locks, (LockMap{{L"\\Audio\\a.wav", L"earlier"}, {L"\\b.wav", L"bob"}}));
  ParseLockLines({}, locks);
  EXPECT_EQ(locks.size(), 2u);
}

} // namespace

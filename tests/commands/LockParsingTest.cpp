// Lock list lines filed by workspace-relative path.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/LockQuery.h"
#include "platform/path_style.h"

namespace {

// A key as the Windows build files it, in this build's path form.
std::wstring Key(std::wstring key) {
  std::replace(key.begin(), key.end(), L'\\', platform::PathSeparator);
  return key;
}

TEST(LockListCommandTextTest, IsMachineReadableWithTheSeparator) {
  EXPECT_EQ(LockListCommandText().Text(), L"lock list --machinereadable --fieldseparator=\"#~#~#\"");
  EXPECT_EQ(&LockListCommandText(), &LockListCommandText());
}

TEST(ParseLockLinesTest, OwnerUnderThePathInThisBuildsForm) {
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
      {Key(L"\\Audio\\a.wav"), L"alice"},
      {Key(L"\\Audio\\A.wav"), L"bob"},
      {Key(L"\\M\u00fasica\\\u65e5.wav"), L"J\u00fcrgen"},
  };
  EXPECT_EQ(locks, expected);
  EXPECT_EQ(locks.count(Key(L"\\audio\\a.wav")), 0u); // keys are case-sensitive
}

TEST(ParseLockLinesTest, OnlyAddsToWhatTheMapHolds) {
  LockMap locks = {{Key(L"\\Audio\\a.wav"), L"earlier"}};
  ParseLockLines({L"1#~#~#alice#~#~#x#~#~#/Audio/a.wav", L"1#~#~#bob#~#~#x#~#~#/b.wav"}, locks);
  EXPECT_EQ(locks, (LockMap{{Key(L"\\Audio\\a.wav"), L"earlier"}, {Key(L"\\b.wav"), L"bob"}}));
  ParseLockLines({}, locks);
  EXPECT_EQ(locks.size(), 2u);
}

} // namespace

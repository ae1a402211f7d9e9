// The hooks around the host's own modifications: files not checked out are offered for checkout.
#include <gtest/gtest.h>

#include "OperationsWorld.h"

namespace opstest {
namespace {

using Lines = std::vector<std::wstring>;

class Hooks : public ::testing::Test {
protected:
  std::wstring Files(const std::vector<std::wstring>& relatives) {
    std::wstring text;
    for (const auto& relative : relatives) {
      text += L" " + Q(world.In(relative));
    }
    return text;
  }
  OperationsWorld world;
};

TEST_F(Hooks, AChangeKindWithoutBitTwoSendsNothing) {
  world.Commit({L"Audio/a.wav"});
  for (const wchar_t* initial : {L"0", L"1"}) {
    EXPECT_EQ(world.Host(L"pre-modify 1 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
    EXPECT_EQ(world.Host(L"pre-modify 4294967293 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
  }
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

TEST_F(Hooks, FilesThatAreAllCheckedOutShowNoDialog) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wwu"});
  ASSERT_EQ(world.Client(world.workspace(), L"checkout" + Files({L"Audio/a.wav", L"Audio/b.wwu"})), 0);
  for (const wchar_t* initial : {L"0", L"1"}) {
    EXPECT_EQ(world.Host(L"pre-modify 2 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav", L"Audio/b.wwu"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
    EXPECT_EQ(world.Host(L"pre-modify 3 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
  }
  for (const auto& line : world.TakeTranscript()) {
    EXPECT_EQ(line.rfind(L"checkout", 0), std::wstring::npos) << line;
  }
}

TEST_F(Hooks, AnEmptyListWithBitTwoWarnsAndGoesOn) {
  EXPECT_EQ(world.Host(L"pre-modify 2 --proceed 0"),
            (Lines{L"log: Warning: no file in the list", L"result: PreModificationHook 0 proceed=0"}));
  EXPECT_EQ(world.TakeTranscript(), Lines{L"lock list --machinereadable --fieldseparator=\"#~#~#\""});
}

TEST_F(Hooks, StatusThatCannotBeCollectedStopsTheHost) {
  world.Commit({L"Audio/a.wav"});
  EXPECT_EQ(world.Host(L"terminate").back(), L"result: terminate");
  EXPECT_EQ(world.Host(L"pre-modify 2 --proceed 1" + Files({L"Audio/a.wav"})),
            Lines{L"result: PreModificationHook 1 proceed=0"});
}

TEST_F(Hooks, AfterAModificationTheHostAlwaysGoesOn) {
  EXPECT_EQ(world.Host(L"post-modify 2 --proceed 0" + Files({L"Audio/a.wav"})),
            Lines{L"result: PostModificationHook 0 proceed=1"});
  EXPECT_EQ(world.Host(L"post-modify 0 --proceed 0"), Lines{L"result: PostModificationHook 0 proceed=1"});
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

} // namespace
} // namespace opstest

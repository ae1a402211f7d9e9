// The hooks around the host's own modifications: files not checked out are offered for checkout.
#include <gtest/gtest.h>

#include "OperationsWorld.h"

namespace opstest {
namespace {

using Lines = std::vector<std::wstring>;

class Hooks : public ::testing::Test {
protected:
  // Each path brings its own leading space, so the result can be appended to a command as it is
  // and an empty list adds nothing.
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
  // Both starting values are tried to tell a flag that is left alone from one that is set to a
  // fixed value.
  for (const wchar_t* initial : {L"0", L"1"}) {
    EXPECT_EQ(world.Host(L"pre-modify 1 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
    // 4294967293 is 0xFFFFFFFD, every bit of a 32-bit number except the one worth 2, so no other
    // bit may start the check.
    EXPECT_EQ(
        world.Host(L"pre-modify 4294967293 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav"})),
        Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
  }
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

TEST_F(Hooks, FilesThatAreAllCheckedOutShowNoDialog) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wwu"});
  ASSERT_EQ(world.Client(world.workspace(), L"checkout" + Files({L"Audio/a.wav", L"Audio/b.wwu"})), 0);
  for (const wchar_t* initial : {L"0", L"1"}) {
    EXPECT_EQ(world.Host(L"pre-modify 2 --proceed " + std::wstring(initial) +
                         Files({L"Audio/a.wav", L"Audio/b.wwu"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
    // 3 is 1 plus 2: the bit counts even when others are set beside it.
    EXPECT_EQ(world.Host(L"pre-modify 3 --proceed " + std::wstring(initial) + Files({L"Audio/a.wav"})),
              Lines{L"result: PreModificationHook 0 proceed=" + std::wstring(initial)});
  }
  // Looking up the status may send commands of its own, so the transcript need not be empty; it
  // just must not contain a line that starts with checkout.
  for (const auto& line : world.TakeTranscript()) {
    EXPECT_EQ(line.rfind(L"checkout", 0), std::wstring::npos) << line;
  }
}

TEST_F(Hooks, AnEmptyListWithBitTwoWarnsAndGoesOn) {
  // The flag stays 0 although the hook succeeds: an empty list only warns and leaves the decision
  // as the host passed it in.
  EXPECT_EQ(world.Host(L"pre-modify 2 --proceed 0"),
            (Lines{L"log: Warning: no file in the list", L"result: PreModificationHook 0 proceed=0"}));
  // The lock list is fetched before the empty list is noticed, but no status request follows
  // because there is no path to ask about.
  EXPECT_EQ(world.TakeTranscript(), Lines{L"lock list --machinereadable --fieldseparator=\"#~#~#\""});
}

TEST_F(Hooks, StatusThatCannotBeCollectedStopsTheHost) {
  world.Commit({L"Audio/a.wav"});
  EXPECT_EQ(world.Host(L"terminate").back(), L"result: terminate");
  // The flag starts at 1, so the 0 shows that the hook cleared it. Code 1 marks a failure, as
  // opposed to the 3 given when the user cancels.
  EXPECT_EQ(world.Host(L"pre-modify 2 --proceed 1" + Files({L"Audio/a.wav"})),
            Lines{L"result: PreModificationHook 1 proceed=0"});
}

TEST_F(Hooks, AfterAModificationTheHostAlwaysGoesOn) {
  // The flag becomes 1 with and without bit two, and the file does not even exist in the
  // workspace: this hook looks at neither and asks the client nothing.
  EXPECT_EQ(world.Host(L"post-modify 2 --proceed 0" + Files({L"Audio/a.wav"})),
            Lines{L"result: PostModificationHook 0 proceed=1"});
  EXPECT_EQ(world.Host(L"post-modify 0 --proceed 0"), Lines{L"result: PostModificationHook 0 proceed=1"});
  EXPECT_EQ(world.TakeTranscript(), Lines{});
}

class HooksWithDialog : public Hooks {
protected:
  void SetUp() override {
    if (!DialogsCanRun()) {
      GTEST_SKIP() << "no display to show dialogs on";
    }
  }
  // The files that the dialog listed through the host.
  static Lines Listed(const Lines& output) {
    Lines listed;
    for (const auto& line : output) {
      // The prefix is 15 characters long, counting the space after the number, so cutting there
      // leaves the bare path. Change both together.
      if (line.rfind(L"filelist: 2023 ", 0) == 0) {
        listed.push_back(line.substr(15));
      }
    }
    return listed;
  }
  // Leaves out status and lock requests, so the tests can be exact about checkouts without
  // depending on how the status was collected.
  static Lines Checkouts(const Lines& transcript) {
    Lines checkouts;
    for (const auto& line : transcript) {
      if (line.rfind(L"checkout", 0) == 0) {
        checkouts.push_back(line);
      }
    }
    return checkouts;
  }
};

TEST_F(HooksWithDialog, PrivateAndAddedFilesAreOfferedAndSkipGoesOnWithoutACommand) {
  world.Commit({L"Audio/c.wav"});
  // The one file that needs no offer. It stands between the other two in the request, so the list
  // must skip it and keep the order of the rest.
  ASSERT_EQ(world.Client(world.workspace(), L"checkout " + Q(world.In(L"Audio/c.wav"))), 0);
  OperationsWorld::Write(world.In(L"Audio/p.wav"), "private\n");
  OperationsWorld::Write(world.In(L"Audio/n.wav"), "added\n");
  ASSERT_EQ(world.Client(world.workspace(), L"add " + Q(world.In(L"Audio/n.wav"))), 0);
  const Lines output = world.Host(L"dialog-press 5\npre-modify 2 --proceed 0" +
                                  Files({L"Audio/p.wav", L"Audio/c.wav", L"Audio/n.wav"}));
  EXPECT_EQ(Listed(output), (Lines{world.In(L"Audio/p.wav"), world.In(L"Audio/n.wav")}));
  // Skip turns the flag from 0 to 1: the host may go on although nothing was checked out.
  EXPECT_EQ(output.back(), L"result: PreModificationHook 0 proceed=1");
  EXPECT_EQ(Checkouts(world.TakeTranscript()), Lines{});
}

TEST_F(HooksWithDialog, CancelOrTheCloseBoxStopsTheHost) {
  world.Commit({L"Audio/a.wav"});
  // The button and the close box have to end alike; the flag starts at 1 so that clearing it can
  // be seen.
  for (const wchar_t* action : {L"dialog-press 2", L"dialog-close"}) {
    const Lines output =
        world.Host(std::wstring(action) + L"\npre-modify 2 --proceed 1" + Files({L"Audio/a.wav"}));
    EXPECT_EQ(Listed(output), Lines{world.In(L"Audio/a.wav")});
    EXPECT_EQ(output.back(), L"result: PreModificationHook 3 proceed=0") << action;
  }
  EXPECT_EQ(Checkouts(world.TakeTranscript()), Lines{});
}

TEST_F(HooksWithDialog, CheckoutSendsOneCommandForExactlyTheListedFiles) {
  world.Commit({L"Audio/1.wav", L"Audio/2.wav", L"Audio/3.wwu"});
  // Already checked out, so it must be missing both from the list and from the command sent
  // afterwards.
  ASSERT_EQ(world.Client(world.workspace(), L"checkout " + Q(world.In(L"Audio/2.wav"))), 0);
  const Lines output = world.Host(L"dialog-press 1\npre-modify 2 --proceed 0" +
                                  Files({L"Audio/1.wav", L"Audio/2.wav", L"Audio/3.wwu"}));
  EXPECT_EQ(Listed(output), (Lines{world.In(L"Audio/1.wav"), world.In(L"Audio/3.wwu")}));
  EXPECT_EQ(
      WithoutControlLines(output),
      (Lines{L"filelist: 2023 " + world.In(L"Audio/1.wav"), L"filelist: 2023 " + world.In(L"Audio/3.wwu"),
             L"dialog: template=2020 result=1", L"result: PreModificationHook 0 proceed=1"}));
  // The command is built from the files the dialog listed, not from the host's request: 1 and 3 in
  // one line, without 2.
  EXPECT_EQ(Checkouts(world.TakeTranscript()),
            Lines{L"checkout " + Q(world.In(L"Audio/1.wav")) + L" " + Q(world.In(L"Audio/3.wwu"))});
}

TEST_F(HooksWithDialog, FailedCheckoutStopsTheHostWithTheClientsLines) {
  world.Commit({L"Audio/a.wav"});
  // The other user's workspace is updated and then locks the file, so the checkout confirmed in
  // the dialog is bound to fail.
  ASSERT_EQ(world.Client(world.InSecond(L""), L"update " + Q(world.InSecond(L""))), 0);
  ASSERT_EQ(world.Client(world.InSecond(L""), L"checkout " + Q(world.InSecond(L"Audio/a.wav"))), 0);
  const Lines output =
      WithoutControlLines(world.Host(L"dialog-press 1\npre-modify 2 --proceed 1" + Files({L"Audio/a.wav"})));
  // One listed file, the dialog, begin, at least one line from the client, end and the result make
  // 6; this is why the log block starts at index 2.
  ASSERT_GE(output.size(), 6u) << testing::PrintToString(output);
  EXPECT_EQ(output[2], L"log: begin");
  EXPECT_NE(output[3].find(L"bob"), std::wstring::npos) << output[3];
  EXPECT_EQ(Lines(output.end() - 2, output.end()),
            (Lines{L"log: end 1", L"result: PreModificationHook 1 proceed=0"}));
}

TEST_F(HooksWithDialog, ADialogThatRecordsNoButtonLeavesTheFlag) {
  world.Commit({L"Audio/a.wav"});
  for (const wchar_t* initial : {L"0", L"1"}) {
    // Answered by the host without running the dialog: no button was pressed in it.
    const Lines output = world.Host(L"answer dialog 1\npre-modify 2 --proceed " + std::wstring(initial) +
                                    Files({L"Audio/a.wav"}));
    // The dialog returns 1, the same value as after pressing Checkout, yet nothing is sent and the
    // flag stays. The hook goes by the button noted inside the dialog, not by the return value. No
    // file is listed because the dialog never ran.
    EXPECT_EQ(output, (Lines{L"dialog: template=2020 result=1",
                             L"result: PreModificationHook 0 proceed=" + std::wstring(initial)}));
  }
  EXPECT_EQ(Checkouts(world.TakeTranscript()), Lines{});
}

} // namespace
} // namespace opstest

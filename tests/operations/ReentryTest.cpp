// Host calls that arrive from inside the plug-in's own dialogs, as a host's timer or repaint makes them
// while a modal dialog runs: they never write to the client nor wait on it, so the answer the dialog
// shows arrives whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "OperationsWorld.h"
#include "shell/ShellSession.h"

namespace opstest {
namespace {

using Lines = std::vector<std::wstring>;

const std::wstring Busy = L"log: " + std::wstring(ClientBusyText);

// Each line of the client's answer waits a little, so that the answer is still arriving while the
// host calls in.
WorldOptions SlowAnswers() {
  WorldOptions options;
  options.environment = {{L"TRCSIM_LINE_DELAY_MS", L"60"}};
  return options;
}

class Reentry : public ::testing::Test {
protected:
  Reentry() : world(SlowAnswers()) {}

  std::wstring Files(const std::vector<std::wstring>& relatives) {
    std::wstring text;
    for (const auto& relative : relatives) {
      text += L" " + Q(world.In(relative));
    }
    return text;
  }
  // The lines from the first that holds `from` up to the first after it that holds `to`, both included.
  static Lines Between(const Lines& lines, const std::wstring& from, const std::wstring& to) {
    const auto holds = [](const std::wstring& part) {
      return [part](const std::wstring& line) { return line.find(part) != std::wstring::npos; };
    };
    const auto begin = std::find_if(lines.begin(), lines.end(), holds(from));
    const auto end = std::find_if(begin, lines.end(), holds(to));
    return end == lines.end() ? Lines{} : Lines(begin, end + 1);
  }

  OperationsWorld world;
};

// While the add's answer arrives in the log dialog: status and icons fail at once (the caches were
// emptied by the add), menus and availability take the rule of a failed query, and every operation and
// the configuration dialog is refused with a line in the log. The client receives nothing but the add,
// and the dialog shows its every line and the result.
TEST_F(Reentry, CallsFromInsideTheLogDialogNeverReachTheClient) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  std::vector<std::wstring> added;
  for (int i = 0; i < 15; ++i) {
    added.push_back(L"Audio/take " + std::to_wstring(i) + L".wav");
    OperationsWorld::Write(world.In(added.back()), "new take\n");
  }
  const std::wstring ab = Files({L"Audio/a.wav", L"Audio/b.wav"});
  const std::wstring a = Files({L"Audio/a.wav"});
  (void)world.TakeTranscript();
  const Lines output = world.Host(L"dialog-ticks 1\n"
                                  L"during-dialog status" +
                                  ab +
                                  L"\n"
                                  L"during-dialog status" +
                                  a +
                                  L"\n"
                                  L"during-dialog icons" +
                                  ab +
                                  L"\n"
                                  L"during-dialog status-icons" +
                                  a +
                                  L"\n"
                                  L"during-dialog menu 0" +
                                  ab +
                                  L"\n"
                                  L"during-dialog menu 0" +
                                  a +
                                  L"\n"
                                  L"during-dialog availability 2" +
                                  a +
                                  L"\n"
                                  L"during-dialog controlled" +
                                  a +
                                  L"\n"
                                  L"during-dialog changed\n"
                                  L"during-dialog missing " +
                                  Q(world.In(L"Audio")) +
                                  L"\n"
                                  L"during-dialog perform checkout" +
                                  a +
                                  L"\n"
                                  L"during-dialog perform update\n"
                                  L"during-dialog pre-modify 2" +
                                  a +
                                  L"\n"
                                  L"during-dialog configure\n"
                                  L"dialog-wait-done 20000\ndialog-press 1\n"
                                  L"perform add" +
                                  Files(added));

  // Nothing but the add reached the client, though the calls came while its answer arrived.
  EXPECT_EQ(world.TakeTranscript().size(), 1u);
  const std::wstring shown = ControlText(output, 2017);
  for (const std::wstring& file : added) {
    EXPECT_NE(shown.find(world.In(file)), std::wstring::npos) << "the log dialog lost " << file;
  }
  EXPECT_TRUE(shown.ends_with(L"CommandResult 0<CR><LF>")) << shown;
  EXPECT_EQ(output.back(), L"result: perform 0 null");

  const Lines calls = Between(output, L"result: GetFileStatus", L"result: ShowConfiguration");
  const Lines expected = {
      L"result: GetFileStatus 1",
      L"result: GetFileStatus 1",
      L"result: GetFileStatusIcons 1",
      L"result: GetFileStatusAndIcons 1",
      // Several files: no state collected, so every entry that several files permit is on.
      L"menu: 0 Add on",
      L"menu: 1 Checkin on",
      L"menu: 2 Checkout on",
      L"menu: 6 Delete on",
      L"menu: 5 Rename off",
      L"menu: 4 Move on",
      L"menu: 8 Undo on",
      L"menu: 7 Diff off",
      L"menu: 9 History off",
      L"result: GetOperationList 0",
      // One file counts as controlled and unchanged.
      L"menu: 0 Add off",
      L"menu: 1 Checkin off",
      L"menu: 2 Checkout on",
      L"menu: 6 Delete on",
      L"menu: 5 Rename on",
      L"menu: 4 Move on",
      L"menu: 8 Undo off",
      L"menu: 7 Diff off",
      L"menu: 9 History on",
      L"result: GetOperationList 0",
      L"allowed: " + world.In(L"Audio/a.wav") + L" | true",
      L"result: GetOperationAvailability 0",
      L"result: GetControlledStates 1",
      L"result: GetChangedFiles 1",
      L"result: GetMissingFiles 0",
      L"log: begin",
      Busy,
      L"log: end 1",
      L"result: perform 2 null",
      L"log: begin",
      Busy,
      L"log: end 1",
      L"result: perform 3 null",
      L"log: begin",
      Busy,
      L"log: end 1",
      L"result: PreModificationHook 1 proceed=0",
      L"log: begin",
      Busy,
      L"log: end 1",
      L"result: ShowConfiguration 0",
  };
  EXPECT_EQ(calls, expected);
}

// Inside the checkout offer, with caches that the whole-project question filled: the caches answer, and
// the client is not asked.
TEST_F(Reentry, CallsFromInsideTheCheckoutOfferAnswerFromFreshCaches) {
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  OperationsWorld::Write(world.In(L"Audio/b.wav"), "edited\n");
  (void)world.Host(L"missing " + Q(world.In(L"Audio")));
  (void)world.TakeTranscript();
  const std::wstring a = world.In(L"Audio/a.wav");
  const std::wstring b = world.In(L"Audio/b.wav");
  const Lines output =
      world.Host(L"during-dialog status " + Q(a) + L" " + Q(b) + L"\n" + L"during-dialog icons " + Q(b) +
                 L"\n" + L"dialog-press 2\n" + L"pre-modify 2 " + Q(a));
  EXPECT_EQ(Between(output, L"status: ", L"result: GetFileStatusIcons"),
            (Lines{L"status: " + a + L" | Controlled | ", L"status: " + b + L" | Controlled / Changed | ",
                   L"result: GetFileStatus 0", L"icon: " + b + L" | 2009 | Changed",
                   L"result: GetFileStatusIcons 0"}));
  EXPECT_EQ(output.back(), L"result: PreModificationHook 3 proceed=0");
  EXPECT_EQ(world.TakeTranscript(), Lines{}) << "the hook's own status came from the caches too";
}

// Inside the configuration dialog, whose connection test may restart the client, calls do not reach the
// client either; once it has closed they do again.
TEST_F(Reentry, CallsFromInsideTheConfigurationDialogWaitForItToClose) {
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = Q(world.In(L"Audio/a.wav"));
  (void)world.TakeTranscript();
  const Lines output = world.Host(L"during-dialog status " + a + L"\nduring-dialog perform checkout " + a +
                                  L"\ndialog-press 2\nconfigure");
  EXPECT_EQ(
      Between(output, L"result: GetFileStatus", L"result: perform"),
      (Lines{L"result: GetFileStatus 1", L"log: begin", Busy, L"log: end 1", L"result: perform 2 null"}));
  EXPECT_EQ(output.back(), L"result: ShowConfiguration 0");
  const Lines sent = world.TakeTranscript();
  EXPECT_TRUE(std::none_of(sent.begin(), sent.end(),
                           [](const std::wstring& line) { return line.starts_with(L"checkout"); }));
  EXPECT_EQ(world.Host(L"status " + a).back(), L"result: GetFileStatus 0");
}

} // namespace
} // namespace opstest

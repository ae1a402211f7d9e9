// Leaks over time: one process serves a thousand status requests, two hundred operations and a hundred
// client restarts through the built plug-in, and afterwards holds as many handles (descriptors) and
// about as much memory as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "OperationsWorld.h"
#include "ProcessFigures.h"
#include "Text.h"
#include "platform/path_style.h"

namespace soak {
namespace {

using opstest::OperationsWorld;
using opstest::Q;
using Lines = std::vector<std::wstring>;

constexpr int StatusRequests = 1000;
constexpr int Operations = 200;
constexpr int Restarts = 100;

// Growth allowed after the warm-up. Nothing the plug-in keeps grows with the number of requests (its
// caches hold the same workspace's entries each time), so what is left is the allocators' noise. Live
// blocks: the free lists that the C library counts as in use and the capacity of the host stand-in's
// containers, a few KB; a leak of 64 bytes a status request, 320 an operation or 640 a restart passes
// the bound. Resident memory: besides that the pages that a request touches for the first time late in
// the run; one restart alone costs a session, a process record and the pipes' buffers, so a hundred of
// them (or a thousand cache fillings) not given back would be 20 MB and more.
constexpr long long HeapGrowthBound = 64 * 1024;
constexpr long long ResidentGrowthBound = 4ll * 1024 * 1024;

const std::wstring LogDialogToItsEnd = L"dialog-wait-done 60000\ndialog-press 1\n";

std::wstring Recorder() {
  const bool windows = platform::PathSeparator == L'\\';
  return buildpaths::BinDir() + std::wstring(platform::PathSeparatorText) + L"operations-recorder" +
         (windows ? L".exe" : L"");
}

opstest::WorldOptions WithRecorderAsMergeTool() {
  opstest::WorldOptions options;
  options.beforeInit = L"pref \"Version 1\\MergetoolPath\" " + Q(Recorder());
  return options;
}

std::string Narrow(const std::wstring& text) {
  return trcsim::Utf8FromWide(text);
}

std::string Describe(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += Narrow(line) + "\n";
  }
  return text;
}

bool Holds(const Lines& lines, const std::wstring& wanted) {
  for (const auto& line : lines) {
    if (line == wanted) {
      return true;
    }
  }
  return false;
}

std::string Megabytes(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

void Print(const char* when, const ProcessFigures& figures) {
  std::string line = std::string("soak ") + when + ": " + Narrow(HandleKind()) + "=" +
                     std::to_string(figures.handles) + " resident=" + Megabytes(figures.residentBytes);
  if (figures.privateBytes >= 0) {
    line += " private=" + Megabytes(figures.privateBytes);
  }
  if (figures.heapBytes >= 0) {
    line += " heap=" + std::to_string(figures.heapBytes / 1024) + " KB";
  }
  line += " clients=" + std::to_string(figures.clients);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The requests of the run. Every step checks the slot's result, so that a run that quietly stopped
// working (and so stopped allocating) cannot pass for one without leaks.
class SoakRun {
public:
  explicit SoakRun(OperationsWorld& world) : world_(world) {
    a_ = world.In(L"Audio/a.wav");
    b_ = world.In(L"Audio/b.wav");
    keep_ = world.In(L"Audio/Sub/keep.wav");
    added_ = world.In(L"Audio/new.wav");
    moved_ = world.In(L"Audio/Sub/new.wav");
  }

  // The kinds by turns: several files (always one status command), one file (from the cache when it is
  // fresh), icons, and status with icons.
  void StatusRequest(int n) {
    const std::wstring three = L" " + Q(a_) + L" " + Q(b_) + L" " + Q(keep_);
    switch (n % 4) {
    case 0:
      Expect(L"status" + three, L"result: GetFileStatus 0");
      return;
    case 1:
      Expect(L"status " + Q(b_), L"result: GetFileStatus 0");
      return;
    case 2:
      Expect(L"icons" + three, L"result: GetFileStatusIcons 0");
      return;
    default:
      Expect(L"status-icons" + three, L"result: GetFileStatusAndIcons 0");
      return;
    }
  }

  // One turn of seven operations brings the workspace back to where it started (a.wav checked in once
  // more), so that nothing the plug-in is asked about grows with the run.
  void Operation(int n) {
    const std::string edit = "take " + std::to_string(n) + "\n";
    switch (n % 7) {
    case 0:
      Expect(L"perform checkout " + Q(a_), L"result: perform 2 null");
      return;
    case 1:
      OperationsWorld::Write(a_, edit);
      Expect(L"perform diff " + Q(a_), L"result: perform 7 null");
      return;
    case 2:
      ExpectLogDialog(L"dialog-type 2011 \"take " + std::to_wstring(n) +
                          L"\"\ndialog-press 1\ndialog-next\n" + LogDialogToItsEnd + L"perform checkin " +
                          Q(a_),
                      L"result: perform 1 null");
      return;
    case 3:
      OperationsWorld::Write(a_, "never kept\n");
      ExpectLogDialog(L"answer msgbox 6\n" + LogDialogToItsEnd + L"perform undo " + Q(a_),
                      L"result: perform 8 null");
      return;
    case 4:
      OperationsWorld::Write(added_, "new\n");
      ExpectLogDialog(LogDialogToItsEnd + L"perform add " + Q(added_), L"result: perform 0 null");
      return;
    case 5:
      Expect(L"perform move-no-ui " + Q(added_) + L" --targets " + Q(moved_),
             L"result: perform 10 count=1 code=0");
      return;
    default:
      Expect(L"answer msgbox 6\nperform delete " + Q(moved_), L"result: perform 6 count=1 code=0");
      return;
    }
  }

  // By turns: the host ends the object and makes a new one; the user presses OK in the configuration
  // dialog; the client is killed, and the next request starts a new one and says so in the log, after
  // which the user also tests the connection and presses OK.
  void Restart(int n) {
    switch (n % 3) {
    case 0:
      Expect(L"terminate\ndestroy\ncreate\ninit", L"result: initialize");
      return;
    case 1:
      Expect(L"dialog-press 1\nconfigure", L"result: ShowConfiguration 1");
      return;
    default:
      ASSERT_EQ(KillClients(), 1) << "the one client of the session";
      EXPECT_TRUE(Expect(L"icons " + Q(a_), L"result: GetFileStatusIcons 0")
                      .at(1)
                      .starts_with(L"log: Restarted the Trellic SCM Shell Process. "));
      Expect(L"dialog-press 2005\ndialog-press 1\nconfigure", L"result: ShowConfiguration 1");
      Expect(L"icons " + Q(a_), L"result: GetFileStatusIcons 0");
      return;
    }
  }

private:
  // Runs the script and checks its last line; the host stand-in's records of the step are emptied, so
  // that the host side does not grow with the run.
  Lines Step(const std::wstring& script, const std::wstring& last) {
    Lines lines = world_.Host(script);
    auto& context = world_.context();
    context.output.clear();
    context.Utilities().Log().calls.clear();
    context.Utilities().fileLists.clear();
    EXPECT_FALSE(context.failed) << Narrow(script) << "\n" << Describe(lines);
    context.failed = false;
    EXPECT_FALSE(lines.empty() || lines.back() != last)
        << Narrow(script) << "\nwanted last: " << Narrow(last) << "\n"
        << Describe(lines);
    for (const auto& line : lines) {
      EXPECT_NE(line.rfind(L"msgbox: caption=\"Trellic SCM Plugin\"", 0), 0u) << Narrow(line);
    }
    return lines;
  }
  Lines Expect(const std::wstring& script, const std::wstring& last) { return Step(script, last); }
  void ExpectLogDialog(const std::wstring& script, const std::wstring& last) {
    const Lines lines = Step(script, last);
    EXPECT_TRUE(Holds(lines, L"dialog: template=2015 result=1")) << Narrow(script) << "\n" << Describe(lines);
    EXPECT_NE(opstest::ControlText(lines, 2017).find(L"CommandResult 0"), std::wstring::npos)
        << Narrow(script) << "\n"
        << Narrow(opstest::ControlText(lines, 2017));
  }

  OperationsWorld& world_;
  std::wstring a_;
  std::wstring b_;
  std::wstring keep_;
  std::wstring added_;
  std::wstring moved_;
};

TEST(Soak, RequestsOperationsAndRestartsLeaveHandlesAndMemoryWhereTheyWere) {
  if (!opstest::DialogsCanRun()) {
    GTEST_SKIP() << "no display to show dialogs on";
  }
  OperationsWorld world(WithRecorderAsMergeTool());
  world.Commit({L"Audio/a.wav", L"Audio/b.wav", L"Audio/Sub/keep.wav"});
  SoakRun run(world);

  // The warm-up meets every kind once, so that what is made on first use (dialog templates, icons, the
  // runtime's buffers and arenas) is there before the first measurement.
  for (int n = 0; n < 7; ++n) {
    run.StatusRequest(n);
    run.Operation(n);
    run.Restart(n);
  }
  ASSERT_FALSE(testing::Test::HasFailure());

  const auto started = std::chrono::steady_clock::now();
  const ProcessFigures before = MeasureProcess();
  Print("before", before);
  // Interleaved as a session would have them: ten status requests and two operations between restarts.
  for (int round = 0; round < Restarts; ++round) {
    for (int i = 0; i < StatusRequests / Restarts; ++i) {
      run.StatusRequest(round * (StatusRequests / Restarts) + i);
    }
    for (int i = 0; i < Operations / Restarts; ++i) {
      run.Operation(round * (Operations / Restarts) + i);
    }
    run.Restart(round);
    ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round;
  }
  const ProcessFigures after = MeasureProcess();
  Print("after", after);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: %d status requests, %d operations, %d restarts in %.1f s\n", StatusRequests, Operations,
              Restarts, seconds);

  // A restart that kept anything would show once per restart of its kind, 33 times at least. Under wine
  // the count of the same program at the same point is 39 in some runs and 40 in others, and a run may
  // end one above where it started: one handle more is no leak.
  EXPECT_LE(after.handles, before.handles + 1) << "every pipe, process and file of a restart is given back";
  EXPECT_EQ(after.clients, 1) << "one client runs, and none of those before it is left behind";
  EXPECT_EQ(before.clients, 1);
  if (after.heapBytes >= 0) {
    EXPECT_LE(after.heapBytes - before.heapBytes, HeapGrowthBound) << "bytes of live blocks";
  }
  // The sanitizer and memcheck keep freed blocks resident for a while to catch late uses (and memcheck
  // its translations of the code run so far), so there only the live blocks follow a leak.
  if (!AllocatorQuarantines()) {
    EXPECT_LE(after.residentBytes - before.residentBytes, ResidentGrowthBound);
  }
  // The workspace is where the run left it: nothing pending that would make later answers longer.
  const Lines pending =
      world.ClientLines(world.workspace(), L"status --noheader --machinereadable " + Q(world.workspace()));
  EXPECT_EQ(pending, Lines{}) << Describe(pending);
}

} // namespace
} // namespace soak

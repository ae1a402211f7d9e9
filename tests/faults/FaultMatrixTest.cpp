// Every fault switch of the simulated client against every host call that meets it. For each cell: the
// host goes on (no crash), the call returns within the limits the object was made with, the user sees
// the text the plug-in documents for that failure, and once the fault is cleared and the user has
// restarted the client (the configuration dialog's connection test, then OK), the first call works as
// it does without the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "DialogRunner.h"
#include "FaultWorld.h"
#include "ScriptText.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace faults {
namespace {

// What a fault does to the answers the plug-in sees.
enum class Effect {
  NotStarted, // the client never reports ready: the object has no running client
  Healthy,    // slower or cut differently, but every answer is whole
  Timeout,    // the answer never ends: the idle limit runs out
  ReadBroken, // the client ends in the middle of an answer
  BadCode,    // answers end with a marker line whose code is not 0
  Garbled,    // the first line of every answer starts with bytes that are not UTF-8
  Huge,       // every answer is long
};

enum class Value { Fixed, Word, ReadyDelay };

struct Fault {
  const wchar_t* name;
  const wchar_t* variable;
  Value value;
  const wchar_t* text; // the value when Fixed
  Effect effect;
  bool startOnly; // meets only the calls that start the client
};

const std::vector<Fault> Faults{
    {L"exit at start", L"TRCSIM_EXIT_AT_START", Value::Fixed, L"3", Effect::NotStarted, false},
    {L"exit before ready", L"TRCSIM_EXIT_BEFORE_READY_MS", Value::Fixed, L"50", Effect::NotStarted, false},
    {L"never ready", L"TRCSIM_NEVER_DELETE", Value::Fixed, L"1", Effect::NotStarted, false},
    {L"slow ready", L"TRCSIM_READY_DELAY_MS", Value::ReadyDelay, L"", Effect::Healthy, true},
    {L"hang on a command", L"TRCSIM_HANG_ON", Value::Word, L"", Effect::Timeout, false},
    {L"die mid-answer", L"TRCSIM_DIE_ON", Value::Word, L"", Effect::ReadBroken, false},
    {L"slow output", L"TRCSIM_LINE_DELAY_MS", Value::Fixed, L"20", Effect::Healthy, false},
    {L"split writes", L"TRCSIM_SPLIT_WRITES", Value::Fixed, L"1", Effect::Healthy, false},
    {L"marker without a code", L"TRCSIM_MARKER", Value::Fixed, L"nodigit", Effect::BadCode, false},
    {L"marker with a long code", L"TRCSIM_MARKER", Value::Fixed, L"12345", Effect::BadCode, false},
    {L"output without a marker", L"TRCSIM_NO_MARKER", Value::Word, L"", Effect::Timeout, false},
    {L"invalid UTF-8", L"TRCSIM_INVALID_UTF8", Value::Fixed, L"1", Effect::Garbled, false},
    {L"huge answers", L"TRCSIM_FLOOD", Value::Fixed, L"262144", Effect::Huge, false},
};

enum class CallKind {
  Initialize,
  StatusOne,
  StatusMany,
  Icons,
  Menu,
  Checkout,
  LoggedAdd,
  Delete,
  ConnectionTest
};

struct Call {
  const wchar_t* name;
  CallKind kind;
  const wchar_t* word; // the first words of the command that a command fault is put on
  int starts;          // client starts the call may wait for
  int reads;           // answers the call may wait for
  bool startsClient;   // the call itself starts the client
};

const std::vector<Call> Calls{
    {L"Initialize", CallKind::Initialize, L"status --cset", 1, 1, true},
    {L"status of one file", CallKind::StatusOne, L"status --noheader", 0, 2, false},
    {L"status of many files", CallKind::StatusMany, L"status --noheader", 0, 2, false},
    {L"icons", CallKind::Icons, L"status --noheader", 0, 2, false},
    {L"menu", CallKind::Menu, L"status --noheader", 0, 2, false},
    {L"checkout", CallKind::Checkout, L"checkout", 0, 1, false},
    {L"add in the log dialog", CallKind::LoggedAdd, L"add", 0, 1, false},
    {L"delete", CallKind::Delete, L"remove", 0, 2, false},
    {L"connection test", CallKind::ConnectionTest, L"checkconnection", 1, 3, true},
};

// How long the user of the log dialog waits for it to finish before the test calls it a hang.
constexpr int DialogWaitMs = 60000;
constexpr const wchar_t* ReadFailed = L"Failed to read from Trellic SCM Shell Process.";
constexpr const wchar_t* StartFailed = L"Failed to start Trellic SCM Shell Process.";

struct Observation {
  std::vector<std::wstring> lines; // what the host showed, without the dialogs' control lines
  std::wstring dialogText;         // the log dialog's output field, or the configuration's status line
  long long elapsedMs = 0;
};

Observation Observe(const std::vector<std::wstring>& lines, int textControl, long long elapsedMs) {
  Observation observation;
  observation.elapsedMs = elapsedMs;
  observation.dialogText = testing_support::LastControlText(lines, textControl).value_or(L"");
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(observation.lines),
               [](const std::wstring& line) { return line.rfind(L"dialog: control=", 0) != 0; });
  return observation;
}

// Runs one call the way the host makes it; `again` names the files of the call after the fault, where
// the first call changed its own.
Observation Perform(FaultWorld& world, CallKind kind, bool again, bool userCancels) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::wstring> lines;
  int textControl = 0;
  const std::wstring a = Q(world.In(L"a.txt"));
  switch (kind) {
  case CallKind::Initialize:
    lines = world.Initialize();
    break;
  case CallKind::StatusOne:
    lines = world.Host(L"status " + a);
    break;
  case CallKind::StatusMany:
    lines = world.Host(L"status " + a + L" " + Q(world.In(L"b.txt")) + L" " + Q(world.In(L"p.txt")));
    break;
  case CallKind::Icons:
    lines = world.Icons({world.In(L"a.txt"), world.In(L"b.txt"), world.In(L"p.txt")});
    break;
  case CallKind::Menu:
    lines = world.Host(L"menu 0 " + a);
    break;
  case CallKind::Checkout:
    lines = world.Host(L"perform checkout " + Q(world.In(again ? L"c.txt" : L"b.txt")));
    break;
  case CallKind::LoggedAdd: {
    const std::wstring wait = L"dialog-wait-done " + std::to_wstring(DialogWaitMs) + L"\n";
    // A user who gives up presses Cancel and waits for the dialog to say that it stopped reading.
    const std::wstring plan =
        userCancels ? L"dialog-ticks 2\ndialog-press 2\ndialog-wait-text 2017 \"Operation cancelled\" " +
                          std::to_wstring(DialogWaitMs) + L"\n"
                    : wait;
    lines = world.Host(plan + L"dialog-press 1\nperform add " + Q(world.In(again ? L"r.txt" : L"q.txt")));
    textControl = 2017;
    break;
  }
  case CallKind::Delete:
    lines = world.Host(L"perform delete-no-ui " + Q(world.In(again ? L"p2.txt" : L"p.txt")));
    break;
  case CallKind::ConnectionTest:
    lines = world.Host(L"dialog-press 2005\ndialog-press 2\nconfigure");
    textControl = 2010;
    break;
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  return Observe(lines, textControl, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// What every call shows without a fault, in a world of its own: the first call, the call after the
// fault, and the status and menu of a controlled, unchanged file (what a file whose status could not be
// read shows).
struct Baseline {
  std::map<CallKind, Observation> first;
  std::map<CallKind, Observation> again;
  std::vector<std::wstring> unchangedStatus;
  std::vector<std::wstring> unchangedMenu;
  long long initializeMs = 0;
};

Baseline MakeBaseline() {
  Baseline baseline;
  FaultWorld world{Timings{}};
  baseline.first[CallKind::Initialize] = Perform(world, CallKind::Initialize, false, false);
  baseline.initializeMs = baseline.first[CallKind::Initialize].elapsedMs;
  const std::wstring b = Q(world.In(L"b.txt"));
  baseline.unchangedStatus = world.Host(L"status " + b);
  baseline.unchangedMenu = world.Host(L"menu 0 " + b);
  // The calls that change nothing first, so that each sees the world as a cell's first call does.
  for (const CallKind kind :
       {CallKind::StatusOne, CallKind::StatusMany, CallKind::Icons, CallKind::Menu, CallKind::ConnectionTest,
        CallKind::Checkout, CallKind::LoggedAdd, CallKind::Delete}) {
    baseline.first[kind] = Perform(world, kind, false, false);
    baseline.again[kind] = Perform(world, kind, true, false);
  }
  baseline.again[CallKind::Initialize] = baseline.first[CallKind::StatusOne];
  for (auto* lines : {&baseline.unchangedStatus, &baseline.unchangedMenu}) {
    for (auto& line : *lines) {
      if (const auto at = line.find(L"b.txt"); at != std::wstring::npos) {
        line.replace(at, 5, L"a.txt");
      }
    }
  }
  return baseline;
}

bool HasLine(const Observation& observation, const std::wstring& line) {
  return std::find(observation.lines.begin(), observation.lines.end(), line) != observation.lines.end();
}

bool HasLineStarting(const Observation& observation, const std::wstring& start) {
  return std::any_of(observation.lines.begin(), observation.lines.end(),
                     [&](const std::wstring& line) { return line.rfind(start, 0) == 0; });
}

bool HasErrors(const Observation& observation) {
  return HasLineStarting(observation, L"error:");
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

std::wstring Shown(const std::wstring& text) {
  std::wstring shown;
  for (const wchar_t c : text) {
    shown += c == L'\r' ? L"<CR>" : c == L'\n' ? L"<LF>" : std::wstring(1, c);
  }
  return shown;
}

// What the host showed is `tail`, after one or more blocks of the operation log that say what failed.
bool LogsWhyThen(const Observation& observation, const std::vector<std::wstring>& tail) {
  const auto& lines = observation.lines;
  if (lines.size() <= tail.size() || !std::equal(tail.rbegin(), tail.rend(), lines.rbegin())) {
    return false;
  }
  const auto logEnd = lines.end() - static_cast<std::ptrdiff_t>(tail.size());
  return lines.front() == L"log: begin" && (logEnd - 1)->rfind(L"log: end", 0) == 0 &&
         std::all_of(lines.begin(), logEnd,
                     [](const std::wstring& line) { return line.rfind(L"log: ", 0) == 0; });
}

// A request that finds the client not started says why, once: the start's failure in a block of its own,
// then the request's failure value.
bool SaysWhyNotStarted(const Observation& seen, const std::wstring& result) {
  return !seen.lines.empty() && seen.lines.back() == result &&
         HasLine(seen, L"log: " + std::wstring(StartFailed)) &&
         std::all_of(seen.lines.begin(), seen.lines.end() - 1,
                     [](const std::wstring& line) { return line.rfind(L"log: ", 0) == 0; });
}

// Whether the first call showed what the plug-in documents for this effect.
bool ShowsDocumentedText(const Call& call, Effect effect, const Observation& seen, const Baseline& baseline) {
  const Observation& healthy = baseline.first.at(call.kind);
  const bool same = seen.lines == healthy.lines && seen.dialogText == healthy.dialogText;
  const bool unreadable =
      effect == Effect::Timeout || effect == Effect::ReadBroken || effect == Effect::BadCode;
  switch (call.kind) {
  case CallKind::Initialize:
    // Nothing is shown at initialisation, whatever happens to the client.
    return seen.lines == std::vector<std::wstring>{L"result: initialize"};
  case CallKind::StatusOne:
    if (effect == Effect::NotStarted) {
      return SaysWhyNotStarted(seen, L"result: GetFileStatus 1");
    }
    // A single file whose status cannot be read shows as controlled and unchanged, and the log says
    // why; its state is taken from the answer's last line, which in a flooded answer is not the file's.
    if (unreadable) {
      return LogsWhyThen(seen, baseline.unchangedStatus);
    }
    return effect == Effect::Huge ? seen.lines == baseline.unchangedStatus : same;
  case CallKind::StatusMany:
    if (effect == Effect::NotStarted) {
      return SaysWhyNotStarted(seen, L"result: GetFileStatus 1");
    }
    if (unreadable) {
      // A fault that also meets the lock list is told in the log; the status query's own is not.
      const std::vector<std::wstring> failed{L"result: GetFileStatus 1"};
      return seen.lines == failed || (effect == Effect::BadCode && LogsWhyThen(seen, failed));
    }
    return same;
  case CallKind::Icons:
    if (effect == Effect::NotStarted) {
      // Called directly, not through a script: what the call wrote into the log is not in its lines.
      return seen.lines == std::vector<std::wstring>{L"result: GetFileStatusIcons 1"};
    }
    if (unreadable) {
      return seen.lines == std::vector<std::wstring>{L"result: GetFileStatusIcons 1"};
    }
    return same;
  case CallKind::Menu:
    if (effect == Effect::NotStarted) {
      return SaysWhyNotStarted(seen, L"result: GetOperationList 1");
    }
    return unreadable || effect == Effect::Huge ? seen.lines == baseline.unchangedMenu : same;
  case CallKind::Checkout:
    switch (effect) {
    case Effect::NotStarted:
      // The operation tried to start the client once more and says why it could not.
      return HasLine(seen, L"log: " + std::wstring(StartFailed)) && HasLineStarting(seen, L"log: end");
    case Effect::Timeout:
      return HasLine(seen, L"log: " + std::wstring(ReadFailed)) && HasLine(seen, L"log: Read timeout");
    case Effect::ReadBroken:
      return HasLine(seen, L"log: " + std::wstring(ReadFailed));
    case Effect::BadCode:
      // Refused: whatever the client printed goes into the host's log.
      return HasLine(seen, L"log: begin") && HasLineStarting(seen, L"log: end");
    case Effect::Healthy:
    case Effect::Garbled:
    case Effect::Huge:
      return same;
    }
    return false;
  case CallKind::LoggedAdd:
    switch (effect) {
    case Effect::NotStarted:
      return HasLineStarting(seen, L"log: " + std::wstring(StartFailed)) &&
             !HasLineStarting(seen, L"dialog: template=");
    case Effect::Timeout:
      return EndsWith(seen.dialogText, L"Operation cancelled") && !HasErrors(seen);
    case Effect::ReadBroken:
      return Contains(seen.dialogText, Shown(ReadFailed)) && !HasErrors(seen);
    case Effect::BadCode:
      return Contains(seen.dialogText, L"CommandResult") &&
             !Contains(seen.dialogText, L"Operation cancelled") && !HasErrors(seen);
    case Effect::Garbled:
      return Contains(seen.dialogText, L"\uFFFD") && EndsWith(seen.dialogText, L"CommandResult 0<CR><LF>") &&
             !HasErrors(seen);
    case Effect::Huge:
      return Contains(seen.dialogText, L"flood line") &&
             EndsWith(seen.dialogText, L"CommandResult 0<CR><LF>") && !HasErrors(seen);
    case Effect::Healthy:
      return same;
    }
    return false;
  case CallKind::Delete:
    switch (effect) {
    case Effect::NotStarted:
      return HasLineStarting(seen, L"log: " + std::wstring(StartFailed)) && !HasLineStarting(seen, L"pair:");
    case Effect::Timeout:
    case Effect::ReadBroken:
      return HasLineStarting(seen, L"log: " + std::wstring(ReadFailed)) && !HasLineStarting(seen, L"pair:");
    case Effect::BadCode:
    case Effect::Huge:
      // A file whose status cannot be read (or is read from a line not its own) is removed as a
      // controlled one: the client refuses a private file, and its line is shown.
      return !HasLineStarting(seen, L"pair:") && HasLineStarting(seen, L"log: The item");
    case Effect::Garbled:
      return HasLineStarting(seen, L"pair:") && HasLineStarting(seen, L"log: \uFFFD");
    case Effect::Healthy:
      return same;
    }
    return false;
  case CallKind::ConnectionTest:
    switch (effect) {
    case Effect::NotStarted:
      // The headline, then why: the exit code or the comm file that stayed.
      return seen.dialogText.rfind(std::wstring(StartFailed) + L" ", 0) == 0;
    case Effect::Timeout:
      return seen.dialogText == Shown(std::wstring(ReadFailed) + L"\r\nRead timeout");
    case Effect::ReadBroken:
      return seen.dialogText.rfind(ReadFailed, 0) == 0;
    case Effect::BadCode:
      // The workspace query is the first to need code 0.
      return seen.dialogText == L"The project path is not in a Trellic workspace";
    case Effect::Garbled:
      // The workspace path is taken as the client wrote it; the version line cannot be read.
      return seen.dialogText == L"Could not determine Trellic client version. Please check the trc path";
    case Effect::Healthy:
    case Effect::Huge:
      return same;
    }
    return false;
  }
  return false;
}

struct Limits {
  int startLimitMs = 0; // the comm-file checks times the poll interval
  int idleLimitMs = 0;
  long long slackMs = 0; // what a call that waits for no limit may take on a busy machine
};

// Limits short enough for the waits to be quick, long enough for a healthy client on this machine
// (under wine a start takes much longer than natively).
Limits ShortLimits(long long initializeMs) {
  Limits limits;
  limits.startLimitMs = static_cast<int>(std::max(400LL, 4 * initializeMs + 300));
  // The call after a hang reads its healthy answer with the same short limit, on a machine that may be
  // running every other test program beside this one.
  limits.idleLimitMs = static_cast<int>(std::max(1500LL, 6 * initializeMs + 500));
  limits.slackMs = 10000 + 4 * initializeMs;
  return limits;
}

// A limit is short only where the fault makes the call wait for it; elsewhere it is long, so that a
// healthy client on a busy machine never runs into it, and the call must not wait for it at all.
constexpr int LongLimitMs = 30000;

bool WaitsForStart(const Fault& fault) {
  return fault.effect == Effect::NotStarted || fault.startOnly;
}

Timings CellTimings(const Fault& fault, const Limits& limits) {
  Timings timings;
  timings.pollIntervalMs = 10;
  timings.commFileChecks =
      (WaitsForStart(fault) ? limits.startLimitMs : LongLimitMs) / timings.pollIntervalMs;
  timings.idleLimitMs = fault.effect == Effect::Timeout ? limits.idleLimitMs : LongLimitMs;
  return timings;
}

// The documented bound of the call under the fault: the limits it may wait for, and slack.
long long Bound(const Fault& fault, const Call& call, const Limits& limits) {
  const long long starts = WaitsForStart(fault) ? call.starts * limits.startLimitMs : 0;
  const long long reads = fault.effect == Effect::Timeout ? call.reads * limits.idleLimitMs : 0;
  return starts + reads + limits.slackMs;
}

std::wstring FaultValue(const Fault& fault, const Call& call, const Limits& limits) {
  switch (fault.value) {
  case Value::Fixed:
    return fault.text;
  case Value::Word:
    return call.word;
  case Value::ReadyDelay:
    return std::to_wstring(limits.startLimitMs / 3);
  }
  return {};
}

std::string Describe(const Observation& observation) {
  std::wstring text = L"    elapsed " + std::to_wstring(observation.elapsedMs) + L" ms\n";
  for (const auto& line : observation.lines) {
    text += L"    " + line.substr(0, 300) + L"\n";
  }
  if (!observation.dialogText.empty()) {
    text += L"    text: " + observation.dialogText.substr(0, 600) + L"\n";
  }
  return platform::ToUtf8(text);
}

struct CellResult {
  bool passed = true;
  std::string failures;
  void Fail(const std::string& what, const Observation& observation) {
    passed = false;
    failures += "  " + what + "\n" + Describe(observation);
  }
};

bool Restarted(const Observation& restart) {
  return HasLine(restart, L"result: ShowConfiguration 1") && !HasLineStarting(restart, L"msgbox:");
}

// The user restarts the client: opens the configuration dialog, tests the connection (which finds the
// workspace again from the project path) and presses OK. A client that wrote a workspace path it cannot
// start in makes that OK fail with a message box; the user then opens the dialog once more.
Observation Restart(FaultWorld& world) {
  const std::wstring plan = L"dialog-press 2005\ndialog-press 1\nconfigure";
  Observation restart = Observe(world.Host(plan), 0, 0);
  if (HasLineStarting(restart, L"msgbox:")) {
    restart = Observe(world.Host(plan), 0, 0);
  }
  return restart;
}

CellResult RunCell(const Fault& fault, const Call& call, const Limits& limits, const Baseline& baseline) {
  CellResult result;
  FaultWorld world(CellTimings(fault, limits));
  const std::wstring value = FaultValue(fault, call, limits);
  if (call.kind == CallKind::ConnectionTest) {
    world.Initialize();
  }
  world.SetEnvironment(fault.variable, value);
  if (call.kind != CallKind::Initialize && call.kind != CallKind::ConnectionTest) {
    world.Initialize();
  }
  const Observation seen = Perform(world, call.kind, false, fault.effect == Effect::Timeout);
  const long long bound = Bound(fault, call, limits);
  if (seen.elapsedMs > bound) {
    result.Fail("took longer than " + std::to_string(bound) + " ms", seen);
  }
  if (!ShowsDocumentedText(call, fault.effect, seen, baseline)) {
    result.Fail("did not show the documented text", seen);
  }

  world.SetEnvironment(fault.variable, std::nullopt);
  if (const Observation restart = Restart(world); !Restarted(restart)) {
    result.Fail("the configuration dialog's test and OK did not restart the client", restart);
  }
  const CallKind againKind = call.kind == CallKind::Initialize ? CallKind::StatusOne : call.kind;
  const Observation again = Perform(world, againKind, true, false);
  const Observation& healthy = baseline.again.at(call.kind);
  if (again.lines != healthy.lines || again.dialogText != healthy.dialogText) {
    result.Fail("the first call after the fault differs from the call without it; without the fault:",
                healthy);
    result.Fail("with the fault cleared:", again);
  }
  return result;
}

TEST(FaultMatrix, EveryFaultMeetsEveryCall) {
  if (!hostsim::ScreenAvailable()) {
    GTEST_SKIP() << "no display for the plug-in's dialogs";
  }
  const Baseline baseline = MakeBaseline();
  const Limits limits = ShortLimits(baseline.initializeMs);
  int run = 0;
  int passed = 0;
  int notApplicable = 0;
  for (const Fault& fault : Faults) {
    for (const Call& call : Calls) {
      if (fault.startOnly && !call.startsClient) {
        ++notApplicable;
        continue;
      }
      ++run;
      const CellResult cell = RunCell(fault, call, limits, baseline);
      if (cell.passed) {
        ++passed;
        continue;
      }
      ADD_FAILURE() << platform::ToUtf8(fault.name) << " x " << platform::ToUtf8(call.name) << ":\n"
                    << cell.failures;
    }
  }
  std::cout << "fault matrix: " << run << " cells run, " << passed << " passed (" << notApplicable
            << " not applicable); start limit " << limits.startLimitMs << " ms, idle limit "
            << limits.idleLimitMs << " ms\n";
  EXPECT_EQ(passed, run);
}

// An answer that never gets its marker is lost to the idle limit (or, given up in the log dialog, stays
// silent for it); the next call gives that client up, starts a new one, says so in the log, and gets its
// own answers.
TEST(FaultMatrix, TheCallAfterAnAnswerWithoutMarkerWorks) {
  if (!hostsim::ScreenAvailable()) {
    GTEST_SKIP() << "no display for the plug-in's dialogs";
  }
  const Baseline baseline = MakeBaseline();
  const Limits limits = ShortLimits(baseline.initializeMs);
  for (const CallKind kind : {CallKind::Checkout, CallKind::LoggedAdd}) {
    const Call& call =
        *std::find_if(Calls.begin(), Calls.end(), [&](const Call& c) { return c.kind == kind; });
    SCOPED_TRACE(platform::ToUtf8(call.name));
    const Fault& noMarker = *std::find_if(Faults.begin(), Faults.end(), [](const Fault& f) {
      return std::wstring_view(f.variable) == L"TRCSIM_NO_MARKER";
    });
    FaultWorld world(CellTimings(noMarker, limits));
    world.SetEnvironment(noMarker.variable, call.word);
    (void)world.Initialize();
    const Observation lost = Perform(world, kind, false, true);
    EXPECT_TRUE(ShowsDocumentedText(call, Effect::Timeout, lost, baseline)) << Describe(lost);
    // A command given up in the log dialog goes on in the client: until it has printed nothing for the
    // idle limit, a call that would ask the client fails at once and sends nothing.
    if (kind == CallKind::LoggedAdd) {
      const Observation busy = Perform(world, CallKind::StatusOne, false, false);
      EXPECT_EQ(busy.lines, std::vector<std::wstring>{L"result: GetFileStatus 1"}) << Describe(busy);
      platform::SleepMilliseconds(limits.idleLimitMs + 200);
    }
    const Observation next = Perform(world, CallKind::StatusOne, false, false);
    const std::wstring reason = kind == CallKind::LoggedAdd
                                    ? L"It printed nothing of the answer given up in the log dialog within "
                                      L"the idle limit."
                                    : L"Its last answer did not end within the idle limit.";
    std::vector<std::wstring> expected{
        L"log: begin", L"log: Restarted the Trellic SCM Shell Process. " + reason, L"log: end 1"};
    const auto& healthy = baseline.first.at(CallKind::StatusOne).lines;
    expected.insert(expected.end(), healthy.begin(), healthy.end());
    // The lock list that comes first may still wait for the lost answer when it is young; it then
    // fails at the idle limit and says so before the status command starts a new client.
    std::vector<std::wstring> lockListWaited{L"log: begin", L"log: " + std::wstring(ReadFailed),
                                             L"log: Read timeout", L"log: end 1"};
    lockListWaited.insert(lockListWaited.end(), expected.begin(), expected.end());
    EXPECT_TRUE(next.lines == expected || next.lines == lockListWaited) << Describe(next);
  }
}

} // namespace
} // namespace faults

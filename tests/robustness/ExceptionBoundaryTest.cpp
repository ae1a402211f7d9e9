// No exception crosses the host boundary: an object of the plug-in linked into this executable meets
// an allocation failure at every allocation one slot call makes, in turn, and each time returns the
// slot's failure value (or its whole normal answer) and still answers correctly afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "AllocationSeam.h"
#include "BuildPaths.h"
#include "OperationsWorld.h"
#include "RobustSupport.h"
#include "StandInContainers.h"
#include "Text.h"
#include "platform/path_style.h"
#include "platform/system_string.h"
#include "plugin/TrellicSourceControl.h"

namespace robust {
namespace {

using opstest::OperationsWorld;
using opstest::Q;
using SourceControl = AK::Wwise::ISourceControl;

// Runs body with the allocation numbered `failing` planned to fail (none when empty).
template <typename Body> auto Armed(std::optional<std::size_t> failing, Body&& body) {
  if (failing) {
    allocation::Arm(*failing);
  }
  struct Disarming {
    ~Disarming() { (void)allocation::Disarm(); }
  } disarming;
  return body();
}

std::wstring Text(BSTR text) {
  return text == nullptr ? L"(null)" : std::wstring(SystemStringView(text));
}

std::wstring Result(int code) {
  return L"result " + std::to_wstring(code);
}

// Short waits: each failure part-way through an answer costs a client restart, and a lost answer
// should fail the test in seconds, not minutes; but a healthy answer from a client started on a machine
// that runs every other test program too must never reach the limit.
Timings ShortTimings() {
  Timings timings;
  timings.pollIntervalMs = 1;
  timings.idleLimitMs = 30000;
  timings.commFileChecks = 20000;
  return timings;
}

// The plug-in's workspace with a few files, and an object of the statically linked plug-in in place of
// the one the world loaded from the library.
class InProcess {
public:
  explicit InProcess(opstest::WorldOptions options = WithRecorderAsMergeTool()) : world(std::move(options)) {
    world.Commit({L"Audio/a.wav", L"Audio/probe.wav", L"Audio/co.wwu", L"Dest/keep.wwu"});
    EXPECT_EQ(world.Client(world.workspace(), L"checkout " + Q(world.In(L"Audio/co.wwu"))), 0);
    OperationsWorld::Write(world.In(L"Audio/private.wav"), "private\n");
    auto& context = world.context();
    context.plugin->Terminate();
    context.plugin->Destroy();
    context.plugin = new TrellicSourceControl(ShortTimings());
    context.plugin->Initialize(&context.Utilities());
  }

  SourceControl& object() { return *world.context().plugin; }

  // A question that always reaches the client and whose answer shows the client's true state.
  Lines Probe() { return Probe(object()); }
  Lines Probe(SourceControl& asked) {
    const hostsim::StringList files({world.In(L"Audio/probe.wav"), world.In(L"Audio/private.wav")});
    hostsim::List<bool> controlled;
    const int result = asked.GetControlledStates(files, controlled);
    Lines lines{Result(result)};
    for (const bool value : controlled.Items()) {
      lines.push_back(value ? L"true" : L"false");
    }
    return lines;
  }

  OperationsWorld world;
};

Lines StatusLines(int result, const hostsim::Map<SourceControl::StatusEntry>& map) {
  Lines lines{Result(result)};
  for (const auto& [file, entry] : map.Entries()) {
    lines.push_back(file + L" | " + Text(entry.status) + L" | " + Text(entry.owner));
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
  }
  return lines;
}

Lines IconLines(const hostsim::Map<SourceControl::IconEntry>& map) {
  Lines lines;
  for (const auto& [file, entry] : map.Entries()) {
    lines.push_back(file + L" | " + Text(entry.tooltip));
    FreeSystemString(entry.tooltip);
  }
  return lines;
}

Lines BoolLines(int result, const hostsim::List<bool>& list) {
  Lines lines{Result(result)};
  for (const bool value : list.Items()) {
    lines.push_back(value ? L"true" : L"false");
  }
  return lines;
}

Lines ObjectLines(SourceControl::IOperationResult* result) {
  if (result == nullptr) {
    return {L"null"};
  }
  auto* files = static_cast<SourceControl::IFileOperationResult*>(result);
  Lines lines{L"count=" + std::to_wstring(files->GetFileCount()) + L" code=" +
              std::to_wstring(result->GetResultCode())};
  for (unsigned int i = 0; i < files->GetFileCount(); ++i) {
    std::array<wchar_t, 260> from{};
    std::array<wchar_t, 260> to{};
    files->GetFilePair(i, from.data(), to.data(), 260);
    lines.push_back(std::wstring(from.data()) + L" -> " + to.data());
  }
  result->Destroy();
  return lines;
}

using Names = std::vector<std::wstring>;

// The lines followed by the names the plug-in put into the host's list.
Lines WithValues(Lines lines, const hostsim::StringList& list) {
  const Names values = list.Values();
  lines.insert(lines.end(), values.begin(), values.end());
  return lines;
}

struct SlotCase {
  const char* label;
  // What the host sees of one call: the result first.
  std::function<Lines(InProcess&, std::optional<std::size_t>)> call;
  // The slot's failure value, as the first line shows it.
  std::wstring failure;
};

Names In(InProcess& p, const Names& relatives) {
  Names names;
  for (const auto& relative : relatives) {
    names.push_back(p.world.In(relative));
  }
  return names;
}

Lines Status(InProcess& p, std::optional<std::size_t> failing, const Names& relatives) {
  const hostsim::StringList files(In(p, relatives));
  hostsim::Map<SourceControl::StatusEntry> map;
  const int result = Armed(failing, [&] { return p.object().GetFileStatus(files, map, 0); });
  return StatusLines(result, map);
}

Lines Performed(InProcess& p, std::optional<std::size_t> failing, unsigned int id, const Names& relatives,
                const std::optional<Names>& targets = std::nullopt) {
  const hostsim::StringList files(In(p, relatives));
  std::optional<hostsim::StringList> targetList;
  if (targets) {
    targetList.emplace(In(p, *targets));
  }
  SourceControl::IOperationResult* result = Armed(
      failing, [&] { return p.object().PerformOperation(id, files, targetList ? &*targetList : nullptr); });
  return ObjectLines(result);
}

const std::vector<SlotCase>& SlotCases() {
  static const std::vector<SlotCase> cases{
      {"status of one file",
       [](InProcess& p, std::optional<std::size_t> n) { return Status(p, n, {L"Audio/a.wav"}); }, Result(1)},
      {"status of two files",
       [](InProcess& p, std::optional<std::size_t> n) {
         return Status(p, n, {L"Audio/co.wwu", L"Audio/private.wav"});
       },
       Result(1)},
      {"status and icons",
       [](InProcess& p, std::optional<std::size_t> n) {
         const hostsim::StringList files(In(p, {L"Audio/co.wwu", L"Audio/private.wav"}));
         hostsim::Map<SourceControl::StatusEntry> statusMap;
         hostsim::Map<SourceControl::IconEntry> iconMap;
         const int result =
             Armed(n, [&] { return p.object().GetFileStatusAndIcons(files, statusMap, iconMap, 0); });
         Lines lines = StatusLines(result, statusMap);
         const Lines icons = IconLines(iconMap);
         lines.insert(lines.end(), icons.begin(), icons.end());
         return lines;
       },
       Result(1)},
      {"menu",
       [](InProcess& p, std::optional<std::size_t> n) {
         const hostsim::StringList files(In(p, {L"Audio/co.wwu"}));
         hostsim::List<SourceControl::OperationEntry> menu;
         const int result = Armed(n, [&] { return p.object().GetOperationList(0, files, menu); });
         Lines lines{Result(result)};
         for (const auto& entry : menu.Items()) {
           lines.push_back(std::to_wstring(entry.id) + (entry.enabled ? L" on" : L" off"));
         }
         return lines;
       },
       Result(1)},
      {"availability",
       [](InProcess& p, std::optional<std::size_t> n) {
         const hostsim::StringList files(In(p, {L"Audio/private.wav", L"Audio/a.wav"}));
         hostsim::List<bool> allowed;
         const int result = Armed(n, [&] { return p.object().GetOperationAvailability(2, files, allowed); });
         return BoolLines(result, allowed);
       },
       Result(1)},
      {"missing files",
       [](InProcess& p, std::optional<std::size_t> n) {
         const hostsim::StringList directories(In(p, {L"Audio"}));
         hostsim::StringList missing;
         const int result = Armed(n, [&] { return p.object().GetMissingFiles(directories, missing); });
         return WithValues({Result(result)}, missing);
       },
       Result(0)},
      {"changed files",
       [](InProcess& p, std::optional<std::size_t> n) {
         hostsim::StringList files;
         hostsim::Map<SourceControl::StatusEntry> map;
         const int result = Armed(n, [&] { return p.object().GetChangedFiles(0, nullptr, files, map); });
         return WithValues(StatusLines(result, map), files);
       },
       Result(1)},
      {"controlled states",
       [](InProcess& p, std::optional<std::size_t> n) {
         const hostsim::StringList files(In(p, {L"Audio/co.wwu", L"Audio/private.wav"}));
         hostsim::List<bool> controlled;
         const int result = Armed(n, [&] { return p.object().GetControlledStates(files, controlled); });
         return BoolLines(result, controlled);
       },
       Result(1)},
      {"hook before a modification",
       [](InProcess& p, std::optional<std::size_t> n) {
         const hostsim::StringList files(In(p, {L"Audio/co.wwu"}));
         bool proceed = true;
         const int result = Armed(n, [&] { return p.object().PreModificationHook(files, 2, proceed); });
         return Lines{Result(result), proceed ? L"proceed" : L"stop"};
       },
       Result(1)},
      {"checkout",
       [](InProcess& p, std::optional<std::size_t> n) { return Performed(p, n, 2, {L"Audio/a.wav"}); },
       L"null"},
      {"diff",
       [](InProcess& p, std::optional<std::size_t> n) { return Performed(p, n, 7, {L"Audio/a.wav"}); },
       L"null"},
      {"delete without confirmation",
       [](InProcess& p, std::optional<std::size_t> n) {
         OperationsWorld::Write(p.world.In(L"Audio/gone.wav"), "private\n");
         return Performed(p, n, 12, {L"Audio/gone.wav"});
       },
       L"null"},
      {"move without user interface",
       [](InProcess& p, std::optional<std::size_t> n) {
         OperationsWorld::Write(p.world.In(L"Audio/moved.wav"), "private\n");
         (void)p.world.Client(p.world.workspace(), L"remove private " + Q(p.world.In(L"Dest/moved.wav")));
         return Performed(p, n, 10, {L"Audio/moved.wav"}, Names{L"Dest/moved.wav"});
       },
       L"null"},
  };
  return cases;
}

// Every slot case, or those named.
void EveryAllocationFailsOnce(InProcess& p, const std::vector<std::string>& only = {}) {
  const Lines probe = p.Probe();
  ASSERT_EQ(probe, (Lines{Result(0), L"true", L"false"}));
  for (const auto& slot : SlotCases()) {
    if (!only.empty() && std::find(only.begin(), only.end(), slot.label) == only.end()) {
      continue;
    }
    SCOPED_TRACE(slot.label);
    const Lines normal = slot.call(p, std::nullopt);
    std::size_t failing = 0;
    for (;; ++failing) {
      const Lines answer = slot.call(p, failing);
      if (!allocation::Failed()) {
        EXPECT_EQ(answer, normal) << "the call that reached no planned failure";
        break;
      }
      ASSERT_FALSE(answer.empty());
      EXPECT_TRUE(answer == normal || answer.front() == slot.failure)
          << "allocation " << failing << ": " << testing::PrintToString(answer);
      ASSERT_EQ(p.Probe(), probe) << "after allocation " << failing << " failed";
    }
    EXPECT_GT(failing, 0u) << "the call allocates";
    std::cout << "[ seam     ] " << slot.label << ": " << failing << " allocations, each failed once\n";
  }
}

TEST(ExceptionBoundary, EveryAllocationOfASlotCallFailsOnceAndTheSlotAnswersItsFailureValue) {
  InProcess p;
  EveryAllocationFailsOnce(p);
}

// Each answer longer than one read of the pipe: a failure part-way through leaves the rest of the
// answer waiting, which the next command must not take for its own. The exchange is the same for every
// slot, so a few that read answers of each kind show it.
TEST(ExceptionBoundary, AFailureInTheMiddleOfALongAnswerLeavesNoneOfItForTheNextCommand) {
  opstest::WorldOptions options = WithRecorderAsMergeTool();
  options.environment.emplace_back(L"TRCSIM_FLOOD", L"5000");
  InProcess p(options);
  EveryAllocationFailsOnce(p, {"status of two files", "checkout"});
}

// Initialisation and termination have no result: each allocation failure leaves an object that either
// works or fails every request, and always ends cleanly.
TEST(ExceptionBoundary, InitializeAndTerminateSurviveEveryAllocationFailure) {
  InProcess p;
  auto& context = p.world.context();
  const Lines probe = p.Probe();
  for (const bool terminating : {false, true}) {
    std::size_t failing = 0;
    for (;; ++failing) {
      auto* object = new TrellicSourceControl(ShortTimings());
      Armed(terminating ? std::nullopt : std::optional<std::size_t>(failing),
            [&] { object->Initialize(&context.Utilities()); });
      const bool reached = allocation::Failed();
      const Lines answer = p.Probe(*object);
      EXPECT_TRUE(answer == probe || answer == Lines{Result(1)})
          << failing << ": " << testing::PrintToString(answer);
      Armed(terminating ? std::optional<std::size_t>(failing) : std::nullopt, [&] { object->Terminate(); });
      const bool reachedInTerminate = allocation::Failed();
      object->Destroy();
      if (!(terminating ? reachedInTerminate : reached)) {
        break;
      }
    }
    std::cout << "[ seam     ] " << (terminating ? "Terminate" : "Initialize") << ": " << failing
              << " allocations, each failed once\n";
  }
}

} // namespace
} // namespace robust

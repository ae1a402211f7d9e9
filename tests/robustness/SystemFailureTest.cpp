// System calls that fail inside a slot: real conditions where the system can make them (a client that
// cannot be started, no temporary folder for a diff, a move into a folder that cannot take the file),
// and the seam of platform/ for the pipe, process and file calls. Each slot gives its failure value or
// its documented text, and the next call after the condition is gone works again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "BuildPaths.h"
#include "OperationsWorld.h"
#include "RobustSupport.h"
#include "StandInContainers.h"
#include "platform/error.h"
#include "platform/path_style.h"
#include "platform/seam.h"
#include "plugin/TrellicSourceControl.h"

namespace robust {
namespace {

using opstest::OperationsWorld;
using opstest::Q;

struct Expected {
  std::wstring script;
  Lines output;
};

TEST(SystemFailure, AClientThatCannotBeStartedFailsEverySlotAndAStartedOneServesThemAgain) {
  opstest::WorldOptions options;
  options.beforeInit = L"pref \"Version 1\\TrcPath\" " + Q(L"no such client here");
  OperationsWorld world(options);
  world.Commit({L"Audio/a.wav"});
  const std::wstring a = Q(world.In(L"Audio/a.wav"));
  // The first request says why the client is not there; the later ones fail quietly.
  const Lines first = world.Host(L"status " + a);
  ASSERT_EQ(first.size(), 6u) << testing::PrintToString(first);
  EXPECT_EQ(first[1], L"log: Failed to start Trellic SCM Shell Process.");
  EXPECT_EQ(first[3], L"log: The program was \"no such client here\".");
  EXPECT_EQ(first.back(), L"result: GetFileStatus 1");
  const std::vector<Expected> calls{
      {L"status " + a, {L"result: GetFileStatus 1"}},
      {L"icons " + a, {L"result: GetFileStatusIcons 1"}},
      {L"menu 0 " + a, {L"result: GetOperationList 1"}},
      {L"availability 2 " + a, {L"result: GetOperationAvailability 1"}},
      {L"controlled " + a, {L"result: GetControlledStates 1"}},
      {L"changed", {L"result: GetChangedFiles 1"}},
      {L"missing " + Q(world.In(L"Audio")), {L"result: GetMissingFiles 0"}},
      {L"pre-modify 2 " + a, {L"result: PreModificationHook 1 proceed=0"}},
  };
  for (const auto& call : calls) {
    EXPECT_EQ(world.Host(call.script), call.output) << call.script;
  }
  // The operation says why: it tried to start the client again, and what the system answered.
  const Lines checkout = world.Host(L"perform checkout " + a);
  ASSERT_EQ(checkout.size(), 6u) << testing::PrintToString(checkout);
  EXPECT_EQ(checkout[1], L"log: Failed to start Trellic SCM Shell Process.");
  EXPECT_EQ(checkout[2].rfind(L"log: Method ", 0), 0u) << checkout[2];
  EXPECT_EQ(checkout[3], L"log: The program was \"no such client here\".");
  EXPECT_EQ(checkout.back(), L"result: perform 2 null");

  // With the client's path mended, a new start serves every slot again.
  EXPECT_EQ(
      world.Host(L"terminate\npref \"Version 1\\TrcPath\" " + Q(buildpaths::TrcSimPath()) + L"\ninit").back(),
      L"result: initialize");
  EXPECT_EQ(world.Host(L"status " + a), (Lines{L"status: " + world.In(L"Audio/a.wav") + L" | Controlled | ",
                                               L"result: GetFileStatus 0"}));
}

TEST(SystemFailure, ADiffWithoutATemporaryFolderLogsOneLineAndTheNextDiffWorks) {
  OperationsWorld world;
  world.Commit({L"Audio/a.wav"});
  const std::wstring missing = world.Scratch(L"no temporary folder");
  for (const wchar_t* name : {L"TMPDIR", L"TMP", L"TEMP"}) {
    world.SetEnvironment(name, missing);
  }
  const Lines output = world.Host(L"perform diff " + Q(world.In(L"Audio/a.wav")));
  ASSERT_EQ(output.size(), 2u) << testing::PrintToString(output);
  EXPECT_EQ(output[0].rfind(L"log: Failed to ", 0), 0u) << output[0];
  EXPECT_EQ(output[1], L"result: perform 7 null");
  EXPECT_EQ(world.TakeTranscript(), Lines{}) << "nothing is fetched without a file to fetch it into";
  EXPECT_FALSE(OperationsWorld::Exists(missing));

  for (const wchar_t* name : {L"TMPDIR", L"TMP", L"TEMP"}) {
    world.SetEnvironment(name, world.TempDirectory());
  }
  (void)world.Host(L"perform diff " + Q(world.In(L"Audio/a.wav")));
  const Lines sent = world.TakeTranscript();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rfind(L"getfile " + Q(world.In(L"Audio/a.wav")) + L" --file=\"" + world.TempDirectory() +
                              platform::PathSeparatorText,
                          0),
            0u)
      << sent[0];
}

TEST(SystemFailure, AMoveIntoAFolderThatCannotTakeTheFileLeavesItAndTheNextMoveWorks) {
  OperationsWorld world;
  const std::wstring p = world.In(L"Audio/p.wav");
  OperationsWorld::Write(p, "private\n");
  OperationsWorld::Write(world.In(L"Audio/plain file"), "a file, not a folder\n");
  for (const wchar_t* target : {L"Audio/no such folder/p.wav", L"Audio/plain file/p.wav"}) {
    const Lines output = world.Host(L"perform move-no-ui " + Q(p) + L" --targets " + Q(world.In(target)));
    ASSERT_EQ(output.size(), 4u) << testing::PrintToString(output);
    EXPECT_EQ(output[1].rfind(L"log: Failed to move private file " + p + L". Error ", 0), 0u) << output[1];
    EXPECT_EQ(output[3], L"result: perform 10 count=0 code=0");
    EXPECT_EQ(OperationsWorld::Read(p), "private\n");
  }
  const std::wstring moved = world.In(L"Audio/q.wav");
  EXPECT_EQ(world.Host(L"perform move-no-ui " + Q(p) + L" --targets " + Q(moved)).back(),
            L"result: perform 10 count=1 code=0");
  EXPECT_EQ(OperationsWorld::Read(moved), "private\n");
}

// One planned failure of a system call, met by one slot call of an object linked into this executable.
struct SeamCase {
  const char* label;
  platform::seam::Call call;
  int skip;
  std::wstring script;
  // The lines the call gives while the system call fails.
  std::function<bool(const Lines&)> failed;
};

bool EndsWith(const Lines& lines, const std::wstring& last) {
  return !lines.empty() && lines.back() == last;
}

// The lines of a call without the block that says the call had to start a new client first.
Lines WithoutRestartNotice(Lines lines) {
  if (lines.size() >= 3 && lines[0] == L"log: begin" &&
      lines[1].rfind(L"log: Restarted the Trellic SCM Shell Process. ", 0) == 0 &&
      lines[2] == L"log: end 1") {
    lines.erase(lines.begin(), lines.begin() + 3);
  }
  return lines;
}

bool Logs(const Lines& lines, const std::wstring& start) {
  for (const auto& line : lines) {
    if (line.rfind(L"log: " + start, 0) == 0) {
      return true;
    }
  }
  return false;
}

TEST(SystemFailure, EachSystemCallThatFailsInASlotGivesItsFailureAndTheNextCallWorks) {
  using platform::seam::Call;
  OperationsWorld world;
  world.Commit({L"Audio/a.wav"});
  OperationsWorld::Write(world.In(L"Audio/p.wav"), "private\n");
  auto& context = world.context();
  context.plugin->Terminate();
  context.plugin->Destroy();
  context.plugin = new TrellicSourceControl();
  context.plugin->Initialize(&context.Utilities());
  const std::wstring both = Q(world.In(L"Audio/a.wav")) + L" " + Q(world.In(L"Audio/p.wav"));
  const std::wstring controlled = L"controlled " + both;
  const Lines answered{L"controlled: " + world.In(L"Audio/a.wav") + L" | true",
                       L"controlled: " + world.In(L"Audio/p.wav") + L" | false",
                       L"result: GetControlledStates 0"};
  const std::vector<SeamCase> cases{
      {"write of the command", Call::PipeWrite, 0, controlled,
       [](const Lines& l) { return l == Lines{L"result: GetControlledStates 1"}; }},
      {"read of the answer", Call::PipeRead, 0, controlled,
       [](const Lines& l) { return l == Lines{L"result: GetControlledStates 1"}; }},
      {"read later in the answer", Call::PipeRead, 1, controlled,
       [&](const Lines& l) { return l == Lines{L"result: GetControlledStates 1"} || l == answered; }},
      {"peek at the pipe", Call::PipePeek, 0, controlled,
       [&](const Lines& l) { return l == Lines{L"result: GetControlledStates 1"} || l == answered; }},
      {"temporary folder of a diff", Call::TempDirectory, 0, L"perform diff " + Q(world.In(L"Audio/a.wav")),
       [](const Lines& l) { return Logs(l, L"Failed to get temp directory for diff"); }},
      {"temporary file of a diff", Call::TempFileCreate, 0, L"perform diff " + Q(world.In(L"Audio/a.wav")),
       [](const Lines& l) { return Logs(l, L"Failed to create file in directory "); }},
      {"start of the compare tool", Call::ProcessCreate, 0, L"perform diff " + Q(world.In(L"Audio/a.wav")),
       [](const Lines& l) { return Logs(l, L"Failed to launch merge tool: Method "); }},
      {"attributes of a folder", Call::AttributeQuery, 0, L"missing " + Q(world.In(L"Audio")),
       [](const Lines& l) { return EndsWith(l, L"result: GetMissingFiles 0"); }},
  };
  // A second, different question after the first: an answer left in the pipe by the failure would be
  // taken by the first and push the first's own answer onto the second.
  const std::wstring menu = L"menu 0 " + Q(world.In(L"Audio/p.wav"));
  const Lines menuAnswered = world.Host(menu);
  ASSERT_EQ(world.Host(controlled), answered);
  for (const auto& seam : cases) {
    SCOPED_TRACE(seam.label);
    platform::seam::FailCall(seam.call, 5, seam.skip);
    const Lines output = world.Host(seam.script);
    platform::seam::ClearFailures();
    EXPECT_TRUE(seam.failed(output)) << testing::PrintToString(output);
    // A failed read or write leaves the client's answer where nobody knows: the next call starts a new one.
    EXPECT_EQ(WithoutRestartNotice(world.Host(controlled)), answered) << "the next call after the failure";
    EXPECT_EQ(world.Host(menu), menuAnswered) << "the call after that";
  }
}

} // namespace
} // namespace robust

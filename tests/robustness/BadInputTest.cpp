// Bad input from the host, end-to-end: every slot that takes file names meets names the host should
// never send (too long, outside the basic plane, with quotes, line breaks or NUL, a directory, empty,
// looking like options) and answers with its documented result or a clear failure, never a crash and
// never a second command on the client's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "BuildPaths.h"
#include "OperationsWorld.h"
#include "RobustSupport.h"
#include "StandInContainers.h"
#include "Text.h"
#include "platform/path_style.h"
#include "platform/system_string.h"

namespace robust {
namespace {

using opstest::OperationsWorld;
using opstest::Q;

// Every bad name holds this, so that any argument that carries part of it can be found.
const std::wstring Marker = L"bad-";

// A path in the workspace's Audio folder whose whole length is `length` characters.
std::wstring PathOfLength(const OperationsWorld& world, std::size_t length) {
  std::wstring path = world.In(L"Audio/") + Marker;
  path += std::wstring(length - path.size() - 4, L'n');
  return path + L".wav";
}

// The file that a smuggled command would remove: no step names it or its folder.
const wchar_t* const Keep = L"Keep/keep.wav";

struct BadName {
  const char* label;
  std::function<std::wstring(const OperationsWorld&)> make;
  // The name is also a file on disk, where the system allows it.
  bool onDisk = false;
};

std::wstring SmuggledRemove(const OperationsWorld& world) {
  return L"remove controlled " + Q(world.In(Keep));
}

const std::vector<BadName>& BadNames() {
  static const std::vector<BadName> names{
      {"plain", [](const OperationsWorld& w) { return w.In(L"Audio/bad-plain.wav"); }, true},
      {"259 characters", [](const OperationsWorld& w) { return PathOfLength(w, 259); }, true},
      {"260 characters", [](const OperationsWorld& w) { return PathOfLength(w, 260); }, true},
      {"32000 characters", [](const OperationsWorld& w) { return PathOfLength(w, 32000); }},
      {"outside the basic plane",
       [](const OperationsWorld& w) { return w.In(L"Audio/bad-\U0001F3B5\U00020BB7.wav"); }, true},
      {"lone surrogate",
       [](const OperationsWorld& w) { return w.In(L"Audio/bad-") + wchar_t(0xD800) + L".wav"; }},
      {"quotes", [](const OperationsWorld& w) { return w.In(L"Audio/bad-say \"hi\" \"\".wav"); }, true},
      {"one quote", [](const OperationsWorld& w) { return w.In(L"Audio/bad-\" ") + L"\" --all .wav"; }},
      {"CR", [](const OperationsWorld& w) { return w.In(L"Audio/bad-a\rb.wav"); }},
      {"LF and a command",
       [](const OperationsWorld& w) { return w.In(L"Audio/bad-x.wav") + L"\n" + SmuggledRemove(w); }},
      {"CR LF and a command",
       [](const OperationsWorld& w) { return w.In(L"Audio/bad-x.wav\"") + L"\r\n" + SmuggledRemove(w); }},
      {"NUL and a command",
       [](const OperationsWorld& w) {
         return w.In(L"Audio/bad-x.wav") + std::wstring(1, L'\0') + L"\r\n" + SmuggledRemove(w);
       }},
      {"blanks and a tab", [](const OperationsWorld& w) { return w.In(L"Audio/bad- \t  x .wav"); }, true},
      {"a directory", [](const OperationsWorld& w) { return w.In(L"Audio"); }},
      {"a directory with its separator",
       [](const OperationsWorld& w) { return w.In(L"Audio") + platform::PathSeparatorText; }},
      {"the workspace itself", [](const OperationsWorld& w) { return w.workspace(); }},
      {"empty", [](const OperationsWorld&) { return std::wstring(); }},
      {"an option", [](const OperationsWorld&) { return std::wstring(L"--private"); }},
      {"outside the workspace", [](const OperationsWorld& w) { return w.Scratch(L"bad-outside.wav"); }, true},
  };
  return names;
}

// One call of a slot: the script (${BAD} is the bad name, ${GOOD} a controlled file) and the result
// lines it may end with ("count=n" stands for any count).
struct SlotCall {
  std::wstring script;
  std::set<std::wstring> results;
};

// The log dialog runs to its end and the user closes it with OK.
const std::wstring LogDialogToItsEnd = L"dialog-wait-done 20000\ndialog-press 1\n";

const std::set<std::wstring> NoObject{L"result: perform %ID% null"};
const std::set<std::wstring> MayMove{L"result: perform %ID% null", L"result: perform %ID% count=n code=0"};

// In the order a user could meet them; the calls that move or delete come last.
const std::vector<SlotCall>& SlotCalls() {
  static const std::vector<SlotCall> calls{
      {L"status ${BAD}", {L"result: GetFileStatus 0"}},
      {L"status ${BAD} ${GOOD}", {L"result: GetFileStatus 0"}},
      {L"icons ${BAD}", {L"result: GetFileStatusIcons 0"}},
      {L"status-icons ${BAD} ${GOOD}", {L"result: GetFileStatusAndIcons 0"}},
      {L"menu 0 ${BAD}", {L"result: GetOperationList 0"}},
      {L"menu 3 ${BAD} ${GOOD}", {L"result: GetOperationList 0"}},
      {L"availability 2 ${BAD}", {L"result: GetOperationAvailability 0"}},
      {L"availability 13 ${BAD} ${GOOD}", {L"result: GetOperationAvailability 0"}},
      {L"availability 4294967295 ${BAD}", {L"result: GetOperationAvailability 0"}},
      {L"controlled ${BAD} ${GOOD}", {L"result: GetControlledStates 0"}},
      {L"missing ${BAD}", {L"result: GetMissingFiles 0"}},
      {L"changed", {L"result: GetChangedFiles 0"}},
      {L"dialog-close\npre-modify 2 ${BAD}",
       {L"result: PreModificationHook 0 proceed=1", L"result: PreModificationHook 1 proceed=0",
        L"result: PreModificationHook 3 proceed=0"}},
      {L"post-modify 2 --proceed 0 ${BAD}", {L"result: PostModificationHook 0 proceed=1"}},
      {L"perform checkout ${BAD}", NoObject},
      {L"perform diff ${BAD}", NoObject},
      {LogDialogToItsEnd + L"perform add ${BAD}", NoObject},
      {L"dialog-type 2011 comment\ndialog-press 1\ndialog-next\n" + LogDialogToItsEnd +
           L"perform checkin ${BAD}",
       NoObject},
      {L"answer msgbox 7\nperform update ${BAD}", NoObject},
      {L"answer msgbox 6\n" + LogDialogToItsEnd + L"perform undo ${BAD}", NoObject},
      {LogDialogToItsEnd + L"perform history ${BAD}", NoObject},
      {L"dialog-close\nperform rename ${BAD}", NoObject},
      {L"perform 13 ${BAD}", NoObject},
      {L"perform 4294967295 ${BAD}", NoObject},
      {L"perform move-no-ui ${BAD}", NoObject},
      {L"perform rename-no-ui ${BAD} --targets", NoObject},
      {L"answer msgbox 7\nperform delete ${BAD}", NoObject},
      {L"answer folder-for-path ${DEST}\nanswer folder ${DEST}\nperform move ${BAD}", MayMove},
      {L"perform rename-no-ui ${BAD} --targets ${RENAMED}", MayMove},
      {L"perform move-no-ui ${GOOD} --targets ${BAD}", MayMove},
      {L"perform delete-no-ui ${BAD}", {L"result: perform %ID% count=n code=0"}},
  };
  return calls;
}

// The result line with any count written as n, and the operation id of a perform line as %ID%.
std::wstring Shape(std::wstring line) {
  const std::wstring prefix = L"result: perform ";
  if (line.rfind(prefix, 0) == 0) {
    line.replace(prefix.size(), line.find(L' ', prefix.size()) - prefix.size(), L"%ID%");
  }
  const std::size_t count = line.find(L"count=");
  if (count != std::wstring::npos) {
    line.replace(count + 6, line.find(L' ', count) - count - 6, L"n");
  }
  return line;
}

std::wstring FileName(const std::wstring& path) {
  const std::size_t separator = path.rfind(platform::PathSeparator);
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

bool WriteIfAllowed(const std::wstring& path) {
  return trcsim::WriteFileBytes(trcsim::PathFromUtf8(trcsim::Utf8FromWide(path)), "bad but real\n");
}

TEST(BadInput, EverySlotAnswersEveryBadNameWithoutASecondCommandOnTheLine) {
  for (const auto& bad : BadNames()) {
    OperationsWorld world(WithRecorderAsMergeTool());
    world.Commit({Keep, L"Audio/good.wav", L"Dest/placeholder.wwu"});
    const std::wstring name = bad.make(world);
    // The host's list hands the plug-in a C string: a NUL ends the name there.
    const std::wstring received = name.substr(0, name.find(L'\0'));
    if (bad.onDisk) {
      (void)WriteIfAllowed(received);
    }
    world.context().variables[L"BAD"] = name;
    world.context().variables[L"GOOD"] = world.In(L"Audio/good.wav");
    world.context().variables[L"DEST"] = world.In(L"Dest");
    world.context().variables[L"RENAMED"] = world.In(L"Dest/bad-renamed.wav");
    const std::wstring marker = received.find(Marker) != std::wstring::npos ? Marker : std::wstring();
    const Lines wholeValues{received, world.In(L"Dest") + platform::PathSeparatorText + FileName(received),
                            world.In(L"Dest/bad-renamed.wav")};
    (void)world.TakeTranscript();
    for (const auto& call : SlotCalls()) {
      SCOPED_TRACE(std::string(bad.label) + ": " + trcsim::Utf8FromWide(call.script));
      const Lines output = world.Host(call.script);
      // A dialog that never opened leaves its plan behind; the next call starts without one.
      world.context().Utilities().dialogRunner = nullptr;
      const std::wstring fault = OneCommandPerLine(world.TakeTranscript(), marker, wholeValues);
      const bool scriptFailed = std::any_of(output.begin(), output.end(),
                                            [](const auto& line) { return line.rfind(L"error:", 0) == 0; });
      const bool resultAllowed = !output.empty() && call.results.count(Shape(output.back())) == 1;
      EXPECT_EQ(fault, L"");
      EXPECT_FALSE(scriptFailed) << testing::PrintToString(output);
      EXPECT_TRUE(resultAllowed) << testing::PrintToString(output);
      CountBadInput(fault.empty() && !scriptFailed && resultAllowed);
    }
    EXPECT_EQ(OperationsWorld::Read(world.In(Keep)), "revision 1\n") << bad.label << ": no command named it";
  }
}

// The host reads each pair of a result through buffers of 260 characters; a longer path must neither
// spill past them nor arrive cut short as another path.
TEST(BadInput, PairsOfLongNamesStayInsideTheHostsBuffers) {
  OperationsWorld world;
  OperationsWorld::MakeDirectory(world.In(L"Audio"));
  std::vector<std::wstring> deleted;
  for (const std::size_t length : {259u, 260u, 300u}) {
    const std::wstring path = PathOfLength(world, length);
    if (WriteIfAllowed(path)) {
      deleted.push_back(path);
    }
  }
  ASSERT_FALSE(deleted.empty());
  const hostsim::StringList files(deleted);
  auto* result = static_cast<AK::Wwise::ISourceControl::IFileOperationResult*>(
      world.context().plugin->PerformOperation(12, files, nullptr));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetFileCount(), deleted.size());
  constexpr wchar_t Untouched = 0xABCD;
  for (unsigned int i = 0; i < result->GetFileCount(); ++i) {
    std::vector<wchar_t> from(400, Untouched);
    std::vector<wchar_t> to(400, Untouched);
    std::vector<wchar_t> path(400, Untouched);
    result->GetFilePair(i, from.data(), to.data(), 260);
    result->GetFilePath(i, path.data(), 260);
    for (const auto* buffer : {&from, &to, &path}) {
      EXPECT_TRUE(std::all_of(buffer->begin() + 260, buffer->end(), [](wchar_t c) { return c == Untouched; }))
          << "written past the 260 characters, pair " << i;
      const std::wstring text(buffer->data(),
                              std::find(buffer->begin(), buffer->begin() + 260, L'\0') - buffer->begin());
      EXPECT_LT(text.size(), 260u) << "no terminating zero inside the buffer, pair " << i;
      EXPECT_TRUE(text.empty() || text == deleted[i]) << "a cut path names another file, pair " << i;
    }
    CountBadInput(std::all_of(from.begin() + 260, from.end(), [](wchar_t c) { return c == Untouched; }));
  }
  result->Destroy();
}

TEST(BadInput, AHundredThousandFilesCostOneStatusCommandInAStatusAndInAMenuCall) {
  OperationsWorld world;
  world.Commit({L"Audio/a.wav"});
  std::vector<std::wstring> names;
  for (int i = 0; i < 100000; ++i) {
    names.push_back(world.In(L"Audio/Many/f" + std::to_wstring(i) + L".wav"));
  }
  names.push_back(world.In(L"Audio/a.wav"));
  const hostsim::StringList files(names);
  auto& plugin = *world.context().plugin;
  // Every file lies below Audio, whose status answers for them all.
  const std::wstring folderStatus =
      L"status --noheader --machinereadable --controlledchanged --changed --private "
      L"--ignored --hiddenchanged --dirwithchanges --cloaked --fieldseparator=\"#~#~#\" " +
      Q(world.In(L"Audio"));

  hostsim::Map<AK::Wwise::ISourceControl::StatusEntry> statusMap;
  EXPECT_EQ(plugin.GetFileStatus(files, statusMap, 0), 0);
  std::size_t controlled = 0;
  for (const auto& [file, entry] : statusMap.Entries()) {
    controlled += SystemStringView(entry.status) == L"Controlled" ? 1 : 0;
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
  }
  EXPECT_EQ(statusMap.GetCount(), names.size());
  EXPECT_EQ(controlled, names.size()) << "files the client does not list are controlled and unchanged";
  const Lines sent = world.TakeTranscript();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), folderStatus);
  EXPECT_EQ(sent.size(), 2u) << "the lock list and one status of their folder";

  hostsim::List<AK::Wwise::ISourceControl::OperationEntry> menu;
  EXPECT_EQ(plugin.GetOperationList(0, files, menu), 0);
  EXPECT_EQ(menu.GetCount(), 9u);
  EXPECT_LE(world.TakeTranscript().size(), 1u) << "at most one status of their folder";
  CountBadInput(statusMap.GetCount() == names.size() && controlled == names.size());
  CountBadInput(menu.GetCount() == 9u);
}

} // namespace
} // namespace robust

// The host stand-in's status, menu and whole-project commands, run as a script in-process: what a
// person reading host-sim's output sees for each slot.
#include "ObjectFixture.h"

#include "BuildPaths.h"
#include "Script.h"

namespace {

using StatusScript = ObjectTest;

TEST_F(StatusScript, PrintsEveryEntryAndEachSlotsResult) {
  Commit({"Audio/a.wav", "Audio/b c.wav", "Audio/gone.wav"});
  // Beside the untouched a.wav there is now one changed, one private and one deleted file, so the
  // slots have different states to tell apart.
  Write("Audio/b c.wav", "changed");
  Write("Audio/new.wav", "private");
  RemoveFromDisk("Audio/gone.wav");

  hostsim::ScriptContext context;
  context.echoToStdout = false;
  context.variables[L"PLUGIN"] = buildpaths::PluginPath();
  context.variables[L"WS"] = root;
  context.variables[L"TRC"] = buildpaths::TrcSimPath();
  context.variables[L"A"] = File("Audio/a.wav");
  // The blank in this name shows that a quoted ${B} reaches a slot as one argument.
  context.variables[L"B"] = File("Audio/b c.wav");
  context.variables[L"NEW"] = File("Audio/new.wav");
  context.variables[L"GONE"] = File("Audio/gone.wav");
  context.variables[L"AUDIO"] = File("Audio");
  // The preferences are set between create and init, so that initialization finds the workspace,
  // project and client paths in place.
  const std::wstring script = LR"(load "${PLUGIN}"
create
pref "Version 1\Workspace" "${WS}"
pref "Version 1\Project" "${WS}"
pref "Version 1\TrcPath" "${TRC}"
init
status "${A}" "${B}"
icons "${A}" "${NEW}" "${GONE}"
status-icons "${B}"
menu 3 "${B}"
availability 0 "${NEW}" "${A}"
missing "${AUDIO}"
changed
controlled "${NEW}" "${A}"
terminate
destroy
)";
  EXPECT_TRUE(hostsim::RunScript(context, script));
  const std::wstring a = File("Audio/a.wav");
  const std::wstring b = File("Audio/b c.wav");
  const std::wstring added = File("Audio/new.wav");
  const std::wstring gone = File("Audio/gone.wav");
  // Operation 0 is Add, which is off in the menu of a controlled file and allowed only for the
  // private one. Menu entries keep the order they are given in, where 8 comes before 7. A private
  // file has no icon, hence none and (null). For the changed files, the file list is printed first
  // and then the status of the same files in the same order.
  const std::vector<std::wstring> expected{
      L"result: load ok",
      L"result: create ok",
      L"result: initialize",
      L"status: " + a + L" | Controlled | ",
      L"status: " + b + L" | Controlled / Changed | ",
      L"result: GetFileStatus 0",
      L"icon: " + a + L" | 2011 | Controlled",
      L"icon: " + added + L" | none | (null)",
      L"icon: " + gone + L" | 2007 | Deleted",
      L"result: GetFileStatusIcons 0",
      L"status: " + b + L" | Controlled / Changed | ",
      L"icon: " + b + L" | 2009 | Changed",
      L"result: GetFileStatusAndIcons 0",
      L"menu: 0 Add off",
      L"menu: 1 Checkin on",
      L"menu: 2 Checkout on",
      L"menu: 8 Undo on",
      L"menu: 7 Diff on",
      L"menu: 9 History on",
      L"result: GetOperationList 0",
      L"allowed: " + added + L" | true",
      L"allowed: " + a + L" | false",
      L"result: GetOperationAvailability 0",
      L"missing: " + gone,
      L"result: GetMissingFiles 0",
      L"changed: " + b,
      L"changed: " + gone,
      L"changed: " + added,
      L"status: " + b + L" | Controlled / Changed | ",
      L"status: " + gone + L" | Controlled / Deleted | ",
      L"status: " + added + L" | Private | ",
      L"result: GetChangedFiles 0",
      L"controlled: " + added + L" | false",
      L"controlled: " + a + L" | true",
      L"result: GetControlledStates 0",
  };
  // Preference writes and the results of terminate and destroy are dropped, so those lines cannot
  // make the comparison fail.
  std::vector<std::wstring> shown;
  for (const auto& line : context.output) {
    if (!line.starts_with(L"pref-write: ") && line != L"result: terminate" && line != L"result: destroy") {
      shown.push_back(line);
    }
  }
  // The whole list is compared, so a line too many or in another place fails as well.
  EXPECT_EQ(shown, expected);
}

} // namespace

/*
 * Builds a throwaway repository and workspace, drives the plug-in against them and returns what it
 * printed as comparable lines. The constructor prepares the files through the simulated client,
 * Initialize then creates the plug-in object in context_, and Host and Icons exercise that object.
 * Both pass their text through Normalized, so results don't depend on where the folder lies. The
 * destructor ends the plug-in first, then puts the environment back and deletes the folder.
 */
#include "FaultWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <random>
#include <system_error>

#include "BuildPaths.h"
#include "HostOs.h"
#include "ScriptText.h"
#include "ShellCommands.h"
#include "StandInContainers.h"
#include "TestOs.h"
#include "Text.h"
#include "platform/path_style.h"
#include "platform/system_string.h"
#include "platform/text.h"
#include "plugin/StatusText.h"
#include "plugin/TrellicSourceControl.h"

namespace faults {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::wstring& path) {
  return trcsim::PathFromUtf8(trcsim::Utf8FromWide(path));
}

std::wstring Join(const std::wstring& folder, std::wstring_view name) {
  return folder + platform::PathSeparatorText + std::wstring(name);
}

// The random number keeps apart processes that share the temp root, the counter keeps apart worlds
// within one process. The blank in the name means that every path below it needs quotes in a
// command line.
std::wstring NewFolder() {
  static std::atomic<int> counter{0};
  std::random_device device;
  const std::wstring folder = Join(buildpaths::TempRoot(), L"faults " + std::to_wstring(device() % 100000) +
                                                               L"-" + std::to_wstring(++counter));
  std::error_code code;
  fs::create_directories(PathOf(folder), code);
  return folder;
}

// Takes the arguments already separated, so paths with blanks go in unquoted, unlike in Client. On
// failure the first collected line becomes the message.
void Setup(const std::wstring& cwd, std::initializer_list<std::wstring> arguments) {
  std::vector<std::string> texts;
  std::transform(arguments.begin(), arguments.end(), std::back_inserter(texts),
                 [](const std::wstring& argument) { return trcsim::Utf8FromWide(argument); });
  trcsim::Context context;
  context.cwd = trcsim::Utf8FromWide(cwd);
  trcsim::CollectingSink sink;
  EXPECT_EQ(trcsim::RunSetup(context, texts, sink), 0) << (sink.lines().empty() ? "" : sink.lines()[0]);
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this function only: the caller
// goes on.
void WriteFile(const std::wstring& path, std::string_view content) {
  ASSERT_TRUE(trcsim::WriteFileBytes(PathOf(path), content)) << trcsim::Utf8FromWide(path);
}

// Keeps a null tooltip distinguishable from an empty one in the printed line.
std::wstring Text(BSTR text) {
  return text == nullptr ? L"(null)" : std::wstring(SystemStringView(text));
}

} // namespace

std::wstring Q(std::wstring_view value) {
  return testing_support::Quoted(value);
}

// Committed a.txt, b.txt and c.txt with a.txt checked out; private p.txt, p2.txt, q.txt and r.txt.
FaultWorld::FaultWorld(const Timings& timings) : timings_(timings), folder_(NewFolder()) {
  const std::wstring repository = Join(folder_, L"repo");
  workspace_ = Join(folder_, L"ws");
  // The repository has to exist before a workspace can be created on it.
  Setup(folder_, {L"repository", L"create", repository});
  Setup(folder_, {L"workspace", L"create", workspace_, repository, L"--user=alice"});
  std::wstring names;
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) {
    WriteFile(In(name), "revision 1\n");
    // Each name brings its own leading blank, so the list can be appended straight to a command
    // word.
    names += L" " + Q(In(name));
  }
  Client(L"add" + names);
  Client(L"checkin --all" + names + L" -c=\"setup\"");
  // Checked out after the checkin, so a.txt has a committed revision to be checked out from.
  Client(L"checkout " + Q(In(L"a.txt")));
  // Written after the add and never named to the client, which is what leaves them private.
  for (const wchar_t* name : {L"p.txt", L"p2.txt", L"q.txt", L"r.txt"}) {
    WriteFile(In(name), "private\n");
  }
  context_.echoToStdout = false;
}

FaultWorld::~FaultWorld() {
  if (context_.plugin != nullptr) {
    context_.plugin->Terminate();
    context_.plugin->Destroy();
    context_.plugin = nullptr;
  }
  // Newest first, so a variable set twice gets its original value back: unset, then 1, then 2
  // saves "unset" and "1", and undoing restores 1 and finally unset.
  for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
    hostsim::SetEnvironmentValue(saved->first, saved->second);
  }
  // With an error code remove_all reports a failed deletion there and doesn't throw a filesystem
  // error out of the destructor.
  std::error_code code;
  fs::remove_all(PathOf(folder_), code);
}

std::wstring FaultWorld::In(std::wstring_view name) const {
  return Join(workspace_, name);
}

void FaultWorld::SetEnvironment(const std::wstring& name, const std::optional<std::wstring>& value) {
  // The old value must be read before the next line overwrites it.
  saved_.emplace_back(name, hostsim::EnvironmentValue(name));
  hostsim::SetEnvironmentValue(name, value);
}

void FaultWorld::Client(const std::wstring& commandLine) const {
  trcsim::Context context;
  context.cwd = trcsim::Utf8FromWide(workspace_);
  trcsim::CollectingSink sink;
  EXPECT_EQ(trcsim::RunCommandLine(context, trcsim::Utf8FromWide(commandLine), sink).code, 0)
      << trcsim::Utf8FromWide(commandLine);
}

std::wstring FaultWorld::Beside(std::wstring_view name) const {
  return Join(folder_, name);
}

std::vector<std::wstring> FaultWorld::Initialize(const std::wstring& program) {
  auto& preferences = context_.Utilities().Preferences();
  // The preferences are stored before the init line runs, so they are in place when the plug-in
  // starts.
  preferences.SetString(L"Version 1\\TrcPath", program.empty() ? buildpaths::TrcSimPath() : program);
  preferences.SetString(L"Version 1\\Workspace", workspace_);
  preferences.SetString(L"Version 1\\Project", workspace_);
  context_.plugin = new TrellicSourceControl(timings_);
  return Host(L"init");
}

std::wstring FaultWorld::Normalized(std::wstring line) const {
  // Searching again from the same position ends because the replacement doesn't contain the
  // folder's path. A file a.txt of the workspace comes out as <W>, separator, ws, separator,
  // a.txt.
  for (std::size_t at = line.find(folder_); at != std::wstring::npos; at = line.find(folder_, at)) {
    line.replace(at, folder_.size(), L"<W>");
  }
  return line;
}

std::vector<std::wstring> FaultWorld::Host(const std::wstring& script) {
  const std::size_t before = context_.output.size();
  (void)hostsim::RunScript(context_, script);
  std::vector<std::wstring> lines;
  for (std::size_t i = before; i < context_.output.size(); ++i) {
    lines.push_back(Normalized(context_.output[i]));
  }
  return lines;
}

std::vector<std::wstring> FaultWorld::Icons(const std::vector<std::wstring>& files) {
  // Calls the object directly instead of through a script, so Initialize must have run before.
  hostsim::StringList list(files);
  hostsim::Map<AK::Wwise::ISourceControl::IconEntry> map;
  const int result = context_.plugin->GetFileStatusIcons(list, map, 0);
  // The icons were loaded from this program's own resources, since the object is linked in.
  const auto* addressInModule = reinterpret_cast<const void*>(&Q);
  std::vector<std::wstring> lines;
  for (const auto& [file, entry] : map.Entries()) {
    const int id = hostsim::SharedIconResourceId(entry.icon, addressInModule, StatusIconResourceIds);
    lines.push_back(
        Normalized(L"icon: " + file + L" | " + std::to_wstring(id) + L" | " + Text(entry.tooltip)));
    // Freed only now, since the line above still copies the tooltip's characters.
    FreeSystemString(entry.tooltip);
  }
  // Added last and unconditionally, so an empty map still yields one line.
  lines.push_back(L"result: GetFileStatusIcons " + std::to_wstring(result));
  return lines;
}

} // namespace faults

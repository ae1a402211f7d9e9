#include "ObjectFixture.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <system_error>

#include "BuildPaths.h"
#include "HostOs.h"
#include "Output.h"
#include "PluginHost.h"
#include "ShellCommands.h"
#include "TestOs.h"
#include "Text.h"
#include "commands/LockQuery.h"
#include "commands/StatusParsing.h"
#include "platform/system_string.h"
#include "plugin/StatusText.h"

namespace {

namespace fs = std::filesystem;

const GUID PluginGuid = {0x5A3C9E21, 0x4B7D, 0x4F18, {0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95}};
constexpr const wchar_t* TranscriptVariable = L"TRCSIM_TRANSCRIPT";

// The counter keeps calls within one process apart, the random number makes a clash between
// processes unlikely: a name ends like 48213-1, then 977-2. The bytes C3 A9 are the letter é in
// UTF-8.
std::string NewFolder() {
  static std::atomic<int> counter{0};
  std::random_device device;
  const std::string name =
      "object \xC3\xA9 " + std::to_string(device() % 1000000) + "-" + std::to_string(++counter);
  std::string folder = trcsim::Utf8FromWide(buildpaths::TempRoot());
  folder += trcsim::NativeSeparator;
  folder += name;
  std::error_code code;
  fs::create_directories(trcsim::PathFromUtf8(folder), code);
  return folder;
}

int RunSetupCommand(const std::string& cwd, const std::vector<std::string>& arguments) {
  trcsim::Context context;
  context.cwd = cwd;
  trcsim::CollectingSink sink;
  return trcsim::RunSetup(context, arguments, sink);
}

// A null text is kept apart from an empty one, which Windows code often treats as the same, so a
// test can tell which of the two the plug-in put into the map.
std::wstring Text(BSTR text) {
  return text == nullptr ? L"(null)" : std::wstring(SystemStringView(text));
}

} // namespace

// GoogleTest finds PrintTo through the namespace of its argument, so both overloads must stay in
// the global namespace beside the row types and not move into the unnamed one above.
void PrintTo(const StatusRow& row, std::ostream* out) {
  *out << testing::PrintToString(row.file) << " | " << testing::PrintToString(row.status) << " | "
       << testing::PrintToString(row.owner);
}

void PrintTo(const IconRow& row, std::ostream* out) {
  *out << testing::PrintToString(row.file) << " | " << row.resourceId << " | "
       << testing::PrintToString(row.tooltip);
}

// A failed ASSERT leaves SetUp early and the test body is skipped, but GoogleTest still calls
// TearDown, which therefore has to cope with an object that was never created.
void ObjectTest::SetUp() {
  folder = NewFolder();
  repository = In(folder, "repo");
  ws = In(folder, "ws one");
  ws2 = In(folder, "ws two");
  root = trcsim::WideFromUtf8(ws);
  // The two patterns decide which files can be locked by a checkout; the tests with lock owners
  // rely on .wav being among them.
  ASSERT_EQ(RunSetupCommand(folder, {"repository", "create", repository, "--lockable=*.wav;*.wwu"}), 0);
  ASSERT_EQ(RunSetupCommand(folder, {"workspace", "create", ws, repository, "--user=alice"}), 0);
  ASSERT_EQ(RunSetupCommand(folder, {"workspace", "create", ws2, repository, "--user=bob"}), 0);

  transcript = trcsim::WideFromUtf8(In(folder, "transcript.txt"));
  // The old value must be read before the next line overwrites it. A process takes over its
  // parent's environment at its start, so the variable is set before the object gets a chance to
  // start a client.
  savedTranscriptVariable = hostsim::EnvironmentValue(TranscriptVariable);
  hostsim::SetEnvironmentValue(TranscriptVariable, std::wstring_view(transcript));

  library = testing_support::LoadBuiltPlugin();
  ASSERT_NE(library, nullptr) << "the plug-in library of this build cannot be loaded";
  utilities =
      std::make_unique<hostsim::HostUtilities>([this](const std::wstring& line) { events.push_back(line); });
  object = library->Create(PluginGuid);
  ASSERT_NE(object, nullptr);
}

// Tests that call Terminate themselves set initialized back to false, which prevents a second
// Terminate here. Destroy runs while the library and utilities members are still alive, as they go
// only with the fixture itself.
void ObjectTest::TearDown() {
  if (object != nullptr) {
    if (initialized) {
      object->Terminate();
    }
    object->Destroy();
    object = nullptr;
  }
  hostsim::SetEnvironmentValue(
      TranscriptVariable,
      savedTranscriptVariable ? std::optional<std::wstring_view>(*savedTranscriptVariable) : std::nullopt);
  // The error code overload keeps a folder that cannot be deleted from throwing and failing a test
  // that has passed.
  std::error_code code;
  fs::remove_all(trcsim::PathFromUtf8(folder), code);
}

// With a backslash as separator, Audio/a.wav becomes the workspace path plus \Audio\a.wav. An
// empty relative path gives the workspace itself, without a separator at the end.
std::string ObjectTest::In(const std::string& workspace, std::string_view relative) const {
  std::string path = workspace;
  if (relative.empty()) {
    return path;
  }
  path += trcsim::NativeSeparator;
  for (const char c : relative) {
    path += c == '/' ? trcsim::NativeSeparator : c;
  }
  return path;
}

std::wstring ObjectTest::File(std::string_view relative) const {
  return trcsim::WideFromUtf8(In(ws, relative));
}

// An error in making the parent folders is ignored because the write below then fails and reports
// the path. The ASSERT leaves only this helper, so the calling test runs on after a failure.
void ObjectTest::Write(const std::string& workspace, std::string_view relative,
                       std::string_view content) const {
  const fs::path path = trcsim::PathFromUtf8(In(workspace, relative));
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  ASSERT_TRUE(trcsim::WriteFileBytes(path, content)) << In(workspace, relative);
}

// Deletes the file behind the client's back, unlike the client's own remove command. A file that
// does not exist makes remove return false and fails the test, which catches a mistyped path.
void ObjectTest::RemoveFromDisk(std::string_view relative) const {
  std::error_code code;
  ASSERT_TRUE(fs::remove(trcsim::PathFromUtf8(In(ws, relative)), code)) << In(ws, relative);
}

// Runs in this process and not through the plug-in. Paths in the line need Quote, since the test
// folder's name holds a blank. The collected output is shown only when the command fails.
void ObjectTest::Client(const std::string& workspace, const std::string& line) const {
  trcsim::Context context;
  context.cwd = workspace;
  trcsim::CollectingSink sink;
  const int code = trcsim::RunCommandLine(context, line, sink).code;
  std::string output;
  for (const auto& text : sink.lines()) {
    output += text + "\n";
  }
  ASSERT_EQ(code, 0) << line << "\n" << output;
}

// EXPECT is used because ASSERT cannot leave a function that returns a value.
std::string ObjectTest::CreateWorkspace(std::string_view name, std::string_view user, bool partial) const {
  std::string workspace = In(folder, name);
  std::vector<std::string> arguments{"workspace", "create", workspace, repository,
                                     "--user=" + std::string(user)};
  if (partial) {
    arguments.emplace_back("--partial");
  }
  EXPECT_EQ(RunSetupCommand(folder, arguments), 0);
  Client(workspace, (partial ? "partial update " : "update ") + Quote(workspace));
  return workspace;
}

std::wstring ObjectTest::Wide(const std::string& text) {
  return trcsim::WideFromUtf8(text);
}

// A quote inside the value is doubled, so a"b becomes "a""b".
std::string ObjectTest::Quote(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// The content names the file, so no two files of a commit are alike. The final update gives bob
// the files too, which he needs before he can check one out.
void ObjectTest::Commit(const std::vector<std::string>& relatives) const {
  std::string paths;
  for (const auto& relative : relatives) {
    Write(relative, "first version of " + relative);
    paths += " " + Quote(In(ws, relative));
  }
  Client("add --parents" + paths);
  Client("checkin" + paths + " -c=\"the first version\"");
  Client(ws2, "update " + Quote(ws2));
}

void ObjectTest::Initialize() {
  InitializeWith(root, root, buildpaths::TrcSimPath());
}

// The preferences must be stored before Initialize, because the object reads them there. A path to
// a client that does not exist is allowed and leaves a session that has not started.
void ObjectTest::InitializeWith(const std::wstring& workspace, const std::wstring& project,
                                const std::wstring& trcPath) {
  auto& preferences = utilities->Preferences();
  preferences.SetString(L"Version 1\\Workspace", workspace);
  preferences.SetString(L"Version 1\\Project", project);
  preferences.SetString(L"Version 1\\TrcPath", trcPath);
  object->Initialize(utilities.get());
  initialized = true;
  (void)Sent();
}

std::vector<std::wstring> ObjectTest::Sent() {
  std::string bytes;
  trcsim::ReadFileBytes(trcsim::PathFromUtf8(trcsim::Utf8FromWide(transcript)), bytes);
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
    lines.push_back(trcsim::WideFromUtf8(std::string_view(bytes).substr(start, end - start)));
    start = end + 1;
  }
  // The smaller of the two counts keeps the start inside the vector if the file holds fewer lines
  // than were seen before.
  std::vector<std::wstring> fresh(
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(transcriptLinesSeen, lines.size())), lines.end());
  transcriptLinesSeen = lines.size();
  return fresh;
}

// The text comes from the plug-in's own builder, so tests check which requests were sent and not
// how they are spelled.
std::wstring ObjectTest::StatusOf(const std::wstring& path) {
  return StatusCommandText(path).Text();
}

std::wstring ObjectTest::LockList() {
  return LockListCommandText().Text();
}

// A map can go through here only once: its entries still point to the freed texts afterwards.
std::vector<StatusRow> ObjectTest::Rows(const StatusMap& map) {
  std::vector<StatusRow> rows;
  for (const auto& [file, entry] : map.Entries()) {
    rows.push_back({file, Text(entry.status), Text(entry.owner)});
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
  }
  return rows;
}

std::vector<IconRow> ObjectTest::Rows(const IconMap& map) const {
  const auto* addressInPlugin = reinterpret_cast<const void*>(library->GetIdListExport());
  std::vector<IconRow> rows;
  for (const auto& [file, entry] : map.Entries()) {
    // A null icon may give 0, but an icon that is set has to match one of the listed resource ids.
    const int id = hostsim::SharedIconResourceId(entry.icon, addressInPlugin, StatusIconResourceIds);
    if (entry.icon != nullptr) {
      EXPECT_NE(id, 0) << "an icon that is none of the six";
    }
    rows.push_back({file, id, Text(entry.tooltip)});
    FreeSystemString(entry.tooltip);
  }
  return rows;
}

// The rows are returned whatever the result code was, so a test that expects 1 can also check that
// the map stayed empty.
std::vector<StatusRow> ObjectTest::Status(const std::vector<std::wstring>& files, int expectedResult) {
  hostsim::StringList list(files);
  StatusMap map;
  EXPECT_EQ(object->GetFileStatus(list, map, 1000), expectedResult);
  return Rows(map);
}

std::vector<IconRow> ObjectTest::Icons(const std::vector<std::wstring>& files, int expectedResult) {
  hostsim::StringList list(files);
  IconMap map;
  EXPECT_EQ(object->GetFileStatusIcons(list, map, 1000), expectedResult);
  return Rows(map);
}

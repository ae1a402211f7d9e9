#include "OperationsWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <system_error>

#include "BuildPaths.h"
#include "DialogRunner.h"
#include "HostOs.h"
#include "Output.h"
#include "ScriptText.h"
#include "ShellCommands.h"
#include "TestOs.h"
#include "Text.h"
#include "platform/path_style.h"
#include "platform/text.h"

namespace opstest {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::wstring& path) {
  return trcsim::PathFromUtf8(trcsim::Utf8FromWide(path));
}

// An empty `relative` gives the folder itself without a final separator, so `Scratch(L"")` names
// the scratch folder.
std::wstring Join(const std::wstring& folder, std::wstring_view relative) {
  return relative.empty() ? folder : folder + platform::PathSeparatorText + Native(relative);
}

std::wstring NewFolder() {
  static std::atomic<int> counter{0};
  std::random_device device;
  // A blank and a non-ASCII letter in every path catch quoting and conversion faults on the way.
  const std::wstring name =
      L"ops \u00e9 " + std::to_wstring(device() % 100000) + L"-" + std::to_wstring(++counter);
  const std::wstring folder = Join(buildpaths::TempRoot(), name);
  std::error_code code;
  fs::create_directories(PathOf(folder), code);
  return folder;
}

// Runs a setup command of the client within this process. When it fails, each line it printed
// becomes a test failure, so the cause is shown next to the failed check of the exit code.
int Setup(const std::wstring& cwd, const std::vector<std::wstring>& arguments) {
  trcsim::Context context;
  context.cwd = trcsim::Utf8FromWide(cwd);
  std::vector<std::string> texts;
  for (const auto& argument : arguments) {
    texts.push_back(trcsim::Utf8FromWide(argument));
  }
  trcsim::CollectingSink sink;
  const int code = trcsim::RunSetup(context, texts, sink);
  if (code != 0) {
    for (const auto& line : sink.lines()) {
      ADD_FAILURE() << line;
    }
  }
  return code;
}

} // namespace

std::wstring Q(std::wstring_view value) {
  return testing_support::Quoted(value);
}

bool DialogsCanRun() {
  return hostsim::ScreenAvailable();
}

std::vector<std::wstring> WithoutControlLines(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> kept;
  for (const auto& line : lines) {
    // With start position 0, `rfind` can match only at the beginning of the line, so this is a
    // prefix test.
    if (line.rfind(L"dialog: control=", 0) != 0) {
      kept.push_back(line);
    }
  }
  return kept;
}

std::wstring ControlText(const std::vector<std::wstring>& lines, int id) {
  // A missing control yields text such as `(no control 2013)`, which makes a comparison fail with
  // a readable reason instead of throwing.
  return testing_support::LastControlText(lines, id).value_or(L"(no control " + std::to_wstring(id) + L")");
}

std::wstring Native(std::wstring_view relative) {
  std::wstring path(relative);
  for (wchar_t& c : path) {
    if (c == L'/') {
      c = platform::PathSeparator;
    }
  }
  return path;
}

// The steps depend on each other: folders and workspaces first, then the environment, then the
// plug-in, which must find both when it is loaded and initialised.
OperationsWorld::OperationsWorld(WorldOptions options) : folder_(NewFolder()) {
  repository_ = Join(folder_, L"repo");
  workspace_ = Join(folder_, L"ws");
  second_ = Join(folder_, L"ws2");
  transcript_ = Join(folder_, L"transcript.txt");
  MakeDirectory(Scratch(L""));
  EXPECT_EQ(Setup(folder_, {L"repository", L"create", repository_, L"--lockable=*.wav;*.wwu"}), 0);
  std::vector<std::wstring> create{L"workspace", L"create", workspace_, repository_, L"--user=alice"};
  if (options.partial) {
    create.push_back(L"--partial");
  }
  EXPECT_EQ(Setup(folder_, create), 0);
  EXPECT_EQ(Setup(folder_, {L"workspace", L"create", second_, repository_, L"--user=bob"}), 0);

  MakeDirectory(TempDirectory());
  // Set only after the setup commands and before the plug-in is loaded, so that what it starts
  // finds the transcript path in its environment.
  SetEnvironment(L"TRCSIM_TRANSCRIPT", transcript_);
  SetEnvironment(L"TRELLIC_RECORDER_LOG", RecorderLog());
  for (const wchar_t* name : {L"TMPDIR", L"TMP", L"TEMP"}) {
    SetEnvironment(name, TempDirectory());
  }
  // Applied last, so a test can replace any of the values set above, the temporary directory
  // included.
  for (const auto& [name, value] : options.environment) {
    SetEnvironment(name, value);
  }
  context_ = std::make_unique<hostsim::ScriptContext>();
  context_->echoToStdout = false;
  context_->variables[L"WS"] = workspace_;
  // A line break, for the texts that a script types into dialogs.
  context_->variables[L"CRLF"] = L"\r\n";
  const auto started =
      Host(L"load " + Q(buildpaths::PluginPath()) + L"\ncreate\n" + L"pref \"Version 1\\TrcPath\" " +
           Q(buildpaths::TrcSimPath()) + L"\n" + L"pref \"Version 1\\Workspace\" " + Q(workspace_) + L"\n" +
           L"pref \"Version 1\\Project\" " + Q(workspace_) + L"\n" + options.beforeInit + L"\ninit\n");
  // Exactly three lines are expected, so script lines given in `beforeInit` must not print
  // anything. The transcript is then emptied, and a test sees only commands that it caused itself.
  EXPECT_EQ(started,
            (std::vector<std::wstring>{L"result: load ok", L"result: create ok", L"result: initialize"}));
  (void)TakeTranscript();
}

OperationsWorld::~OperationsWorld() {
  if (context_ && context_->plugin != nullptr) {
    context_->plugin->Terminate();
    context_->plugin->Destroy();
    context_->plugin = nullptr;
  }
  context_.reset();
  for (auto saved = savedEnvironment_.rbegin(); saved != savedEnvironment_.rend(); ++saved) {
    hostsim::SetEnvironmentValue(saved->first, saved->second);
  }
  std::error_code code;
  fs::remove_all(PathOf(folder_), code);
}

void OperationsWorld::SetEnvironment(const std::wstring& name, const std::wstring& value) {
  savedEnvironment_.emplace_back(name, hostsim::EnvironmentValue(name));
  hostsim::SetEnvironmentValue(name, value);
}

std::wstring OperationsWorld::In(std::wstring_view relative) const {
  return Join(workspace_, relative);
}

std::wstring OperationsWorld::InSecond(std::wstring_view relative) const {
  return Join(second_, relative);
}

std::wstring OperationsWorld::Scratch(std::wstring_view relative) const {
  return Join(Join(folder_, L"scratch"), relative);
}

void OperationsWorld::Write(const std::wstring& path, std::string_view content) {
  std::error_code code;
  fs::create_directories(PathOf(path).parent_path(), code);
  // A failed assertion leaves only this function; the calling test goes on with the failure
  // recorded.
  ASSERT_TRUE(trcsim::WriteFileBytes(PathOf(path), content)) << trcsim::Utf8FromWide(path);
}

std::string OperationsWorld::Read(const std::wstring& path) {
  std::string bytes;
  (void)trcsim::ReadFileBytes(PathOf(path), bytes);
  return bytes;
}

bool OperationsWorld::Exists(const std::wstring& path) {
  std::error_code code;
  return fs::exists(PathOf(path), code);
}

void OperationsWorld::MakeDirectory(const std::wstring& path) {
  std::error_code code;
  fs::create_directories(PathOf(path), code);
}

std::vector<std::wstring> OperationsWorld::ClientLines(const std::wstring& workspace,
                                                       const std::wstring& commandLine) const {
  trcsim::Context context;
  context.cwd = trcsim::Utf8FromWide(workspace);
  trcsim::CollectingSink sink;
  (void)trcsim::RunCommandLine(context, trcsim::Utf8FromWide(commandLine), sink);
  std::vector<std::wstring> lines;
  for (const auto& line : sink.lines()) {
    lines.push_back(platform::FromUtf8(line));
  }
  return lines;
}

int OperationsWorld::Client(const std::wstring& workspace, const std::wstring& commandLine) const {
  trcsim::Context context;
  context.cwd = trcsim::Utf8FromWide(workspace);
  trcsim::CollectingSink sink;
  return trcsim::RunCommandLine(context, trcsim::Utf8FromWide(commandLine), sink).code;
}

// Adds and checks in the files with one command each, using full quoted paths. `names` begins with
// a blank, so it can follow `add` directly.
void OperationsWorld::Commit(const std::vector<std::wstring>& relatives, std::string_view content) const {
  std::wstring names;
  for (const auto& relative : relatives) {
    Write(In(relative), content);
    names += L" " + Q(In(relative));
  }
  ASSERT_EQ(Client(workspace_, L"add" + names), 0);
  ASSERT_EQ(Client(workspace_, L"checkin --all" + names + L" -c=\"setup\""), 0);
}

std::vector<std::wstring> OperationsWorld::Host(const std::wstring& script) {
  // The context keeps the output of the whole world, so the length before the run marks where this
  // script's lines begin.
  const std::size_t before = context_->output.size();
  (void)hostsim::RunScript(*context_, script);
  return std::vector<std::wstring>(context_->output.begin() + static_cast<std::ptrdiff_t>(before),
                                   context_->output.end());
}

std::vector<std::wstring> OperationsWorld::TakeTranscript() {
  const std::wstring text = platform::FromUtf8(Read(transcript_));
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  // Takes only lines that end in a line feed. An unfinished last line is neither returned nor
  // counted, so a later call can still deliver it whole.
  for (std::size_t end = text.find(L'\n'); end != std::wstring::npos; end = text.find(L'\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The file is read anew on each call and the lines already returned are skipped: with 2 seen and
  // 5 in the file, the last 3 come back. `min` keeps the start within range if the file holds
  // fewer lines than before.
  std::vector<std::wstring> fresh(
      lines.begin() + static_cast<std::ptrdiff_t>(std::min(transcriptSeen_, lines.size())), lines.end());
  transcriptSeen_ = lines.size();
  return fresh;
}

} // namespace opstest

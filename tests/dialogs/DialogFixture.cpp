#include "DialogFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include "BuildPaths.h"
#include "DialogRunner.h"
#include "HostOs.h"
#include "Output.h"
#include "ShellCommands.h"
#include "Text.h"

namespace fs = std::filesystem;

namespace {

// SetUp clears these so that values from outside cannot change how the client behaves in a test. A
// new switch belongs in this list too; the transcript variable does not, as SetUp gives it a value
// itself.
const wchar_t* const SimulatorSwitches[] = {
    L"TRCSIM_EXIT_AT_START", L"TRCSIM_EXIT_BEFORE_READY_MS",
    L"TRCSIM_NEVER_DELETE",  L"TRCSIM_READY_DELAY_MS",
    L"TRCSIM_HANG_ON",       L"TRCSIM_DIE_ON",
    L"TRCSIM_NO_MARKER",     L"TRCSIM_LINE_DELAY_MS",
    L"TRCSIM_SPLIT_WRITES",  L"TRCSIM_MARKER",
    L"TRCSIM_INVALID_UTF8",  L"TRCSIM_SYNTH_STATUS",
    L"TRCSIM_VERSION",       L"TRCSIM_USER",
};

// Turns the printed marks back into characters, so a<CR><LF>b becomes a, CR, LF, b. A control
// whose text really contains "<CR>" cannot be told apart and also yields a CR.
std::wstring Restored(std::wstring_view shown) {
  std::wstring text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::wstring_view rest = shown.substr(i);
    if (rest.starts_with(L"<CR>")) {
      text += L'\r';
      // Three more plus the loop's own step make the four characters of the mark.
      i += 3;
    } else if (rest.starts_with(L"<LF>")) {
      text += L'\n';
      i += 3;
    } else if (rest.starts_with(L"<TAB>")) {
      text += L'\t';
      i += 4;
    } else {
      text += shown[i];
    }
  }
  return text;
}

// "control=2011 class=edit enabled=1 ... text="...""
std::pair<int, ShownControl> ReadControl(std::wstring_view line) {
  ShownControl control;
  // The text is cut off first because it may hold blanks and equals signs, which would break the
  // splitting of the other fields.
  const auto textAt = line.find(L" text=\"");
  const std::wstring_view fields = line.substr(0, textAt);
  if (textAt != std::wstring_view::npos) {
    std::wstring_view text = line.substr(textAt + 7);
    if (!text.empty() && text.back() == L'"') {
      text.remove_suffix(1);
    }
    control.text = Restored(text);
  }
  // What precedes the text is split at single blanks; a piece without an equals sign, including
  // the empty one between two blanks, is dropped.
  std::size_t start = 0;
  while (start < fields.size()) {
    std::size_t end = fields.find(L' ', start);
    if (end == std::wstring_view::npos) {
      end = fields.size();
    }
    const std::wstring_view field = fields.substr(start, end - start);
    const auto equals = field.find(L'=');
    if (equals != std::wstring_view::npos) {
      control.fields[std::wstring(field.substr(0, equals))] = std::wstring(field.substr(equals + 1));
    }
    start = end + 1;
  }
  // ReadReport passes only lines that begin with "control=", so the number is there to read;
  // std::stoi would throw without it.
  const int id = std::stoi(control.fields[L"control"]);
  return {id, std::move(control)};
}

} // namespace

// A field that was not printed matches only when focus is asked to be 0. For any other field,
// absence is a mismatch even against 0, so a misspelt name fails the test.
bool ShownControl::Is(const std::wstring& field, const std::wstring& value) const {
  const auto found = fields.find(field);
  if (found == fields.end()) {
    return value == L"0" && (field == L"focus");
  }
  return found->second == value;
}

DialogReport ReadReport(const std::vector<std::wstring>& lines) {
  DialogReport report;
  // Points at the dialog that the following control lines belong to, or is null outside such a
  // block. It is set anew whenever a dialog is appended, so growth of the vectors does not leave
  // it dangling.
  ShownDialog* current = nullptr;
  for (const std::wstring& line : lines) {
    if (!line.starts_with(L"dialog: ")) {
      current = nullptr;
      continue;
    }
    const std::wstring_view rest = std::wstring_view(line).substr(8);
    if (rest.starts_with(L"control=") && current != nullptr) {
      current->insert(ReadControl(rest));
      continue;
    }
    if (rest.starts_with(L"template=") && rest.ends_with(L" showing")) {
      current = &report.shown.emplace_back();
      continue;
    }
    const auto result = rest.find(L" result=");
    // The line with the result opens a block as well: controls printed after it describe the
    // dialog as it closed. results and closed grow together, so the same index means the same
    // dialog.
    if (rest.starts_with(L"template=") && result != std::wstring_view::npos) {
      report.results.push_back(std::stoll(std::wstring(rest.substr(result + 8))));
      current = &report.closed.emplace_back();
      continue;
    }
    current = nullptr;
  }
  return report;
}

void DialogTest::RequireScreen() {
  if (hostsim::ScreenAvailable()) {
    return;
  }
  const auto display = hostsim::EnvironmentValue(L"DISPLAY");
  if (display && !display->empty()) {
    FAIL()
        << "the display " << Narrow(*display)
        << " is named but no window can be made on it; a wine server that started without it may still run";
  }
  GTEST_SKIP() << "no display to show dialogs on";
}

void DialogTest::SetUp() {
  for (const wchar_t* name : SimulatorSwitches) {
    SetVariable(name, std::nullopt);
  }
  static std::atomic<int> counter{0};
  std::random_device device;
  // The blank and the UTF-8 bytes of an accented e put every path below this folder to the test of
  // quoting and encoding. The random number separates parallel processes, the counter the tests of
  // one process.
  const std::string name =
      "dialogs \xC3\xA9 " + std::to_string(device() % 1000000) + "-" + std::to_string(++counter);
  folder = std::wstring(buildpaths::TempRoot()) +
           trcsim::WideFromUtf8(std::string(1, trcsim::NativeSeparator) + name);
  fs::create_directories(trcsim::PathFromUtf8(trcsim::Utf8FromWide(folder)));
  // Temporary files then land in the test's folder and disappear with it.
  SetVariable(L"TMPDIR", folder);
  SetVariable(L"TMP", folder);
  SetVariable(L"TEMP", folder);
  transcript = In("transcript.txt");
  SetVariable(L"TRCSIM_TRANSCRIPT", transcript);
  workspace = CreateWorkspace("ws one");
  projectPath = workspace + trcsim::WideFromUtf8(std::string(1, trcsim::NativeSeparator)) + L"Project";
  context.echoToStdout = false;
}

void DialogTest::TearDown() {
  if (context.plugin != nullptr) {
    context.plugin->Terminate();
    context.plugin->Destroy();
    context.plugin = nullptr;
  }
  for (const auto& [name, value] : saved_) {
    (void)hostsim::SetEnvironmentValue(name, value ? std::optional<std::wstring_view>(*value) : std::nullopt);
  }
  std::error_code ignored;
  fs::remove_all(trcsim::PathFromUtf8(trcsim::Utf8FromWide(folder)), ignored);
}

wchar_t DialogTest::Separator() {
  return static_cast<wchar_t>(trcsim::NativeSeparator);
}

std::wstring DialogTest::In(std::string_view relative) const {
  std::string path = trcsim::Utf8FromWide(folder);
  path += trcsim::NativeSeparator;
  for (const char c : relative) {
    // Slashes become the native separator, so tests can write In("tools/trc") on either system.
    path += c == '/' ? trcsim::NativeSeparator : c;
  }
  return trcsim::WideFromUtf8(path);
}

std::wstring DialogTest::CreateWorkspace(std::string_view name, std::string_view repositoryName) {
  const std::string repository = trcsim::Utf8FromWide(In(repositoryName.empty() ? "repo" : repositoryName));
  const std::string root = trcsim::Utf8FromWide(In(name));
  auto setup = [&](const std::vector<std::string>& arguments) {
    trcsim::Context setupContext;
    setupContext.cwd = trcsim::Utf8FromWide(folder);
    trcsim::CollectingSink sink;
    return trcsim::RunSetup(setupContext, arguments, sink);
  };
  // An existing repository is reused, so several workspaces can share one.
  if (!fs::exists(trcsim::PathFromUtf8(repository))) {
    EXPECT_EQ(setup({"repository", "create", repository}), 0);
  }
  EXPECT_EQ(setup({"workspace", "create", root, repository, "--user=alice"}), 0);
  fs::create_directories(trcsim::PathFromUtf8(root + trcsim::NativeSeparator + "Project"));
  return trcsim::WideFromUtf8(root);
}

void DialogTest::SetVariable(const std::wstring& name, const std::optional<std::wstring>& value) {
  if (saved_.find(name) == saved_.end()) {
    saved_[name] = hostsim::EnvironmentValue(name);
  }
  (void)hostsim::SetEnvironmentValue(name, value ? std::optional<std::wstring_view>(*value) : std::nullopt);
}

std::vector<std::wstring> DialogTest::Run(const std::wstring& script) {
  const std::size_t before = context.output.size();
  (void)hostsim::RunScript(context, script);
  return {context.output.begin() + static_cast<std::ptrdiff_t>(before), context.output.end()};
}

std::vector<std::wstring> DialogTest::Show(AK::Wwise::ISourceControlDialogBase& dialog,
                                           const std::wstring& plan, long long* result) {
  const std::size_t before = context.output.size();
  (void)hostsim::RunScript(context, plan + L"\ndialog-run\n");
  // The script above has only armed the plan; this call shows the dialog and plays it, and the
  // returned range covers the output of both.
  const long long shown = context.Utilities().ShowDialog(&dialog);
  if (result != nullptr) {
    *result = shown;
  }
  return {context.output.begin() + static_cast<std::ptrdiff_t>(before), context.output.end()};
}

void DialogTest::StartSession(ShellSession& session) {
  session.Configure({buildpaths::TrcSimPath(), workspace, L""});
  const Outcome started = session.Restart();
  ASSERT_TRUE(started.ok) << Narrow(started.Text());
}

// Empty values are left out, so the plug-in finds no such preference and uses its default. The
// final Sent call discards the commands of the start, and tests count from there.
void DialogTest::Initialize(const std::wstring& trcPath, const std::wstring& workspacePath,
                            const std::wstring& project) {
  std::wstring script = L"load " + Quoted(buildpaths::PluginPath()) + L"\ncreate\n";
  const std::pair<const wchar_t*, const std::wstring*> preferences[] = {
      {L"TrcPath", &trcPath}, {L"Workspace", &workspacePath}, {L"Project", &project}};
  for (const auto& [key, value] : preferences) {
    if (!value->empty()) {
      script += L"pref " + Quoted(std::wstring(L"Version 1\\") + key) + L" " + Quoted(*value) + L"\n";
    }
  }
  (void)Run(script + L"init\n");
  ASSERT_NE(context.plugin, nullptr);
  (void)Sent();
}

void DialogTest::Initialize() {
  Initialize(buildpaths::TrcSimPath(), workspace, projectPath);
}

// Looks through the output of the whole test, not just that of the last script.
std::vector<std::wstring> DialogTest::Errors() const {
  std::vector<std::wstring> errors;
  for (const auto& line : context.output) {
    if (line.starts_with(L"error: ")) {
      errors.push_back(line);
    }
  }
  return errors;
}

std::vector<std::wstring> DialogTest::Sent() {
  std::ifstream in(trcsim::PathFromUtf8(trcsim::Utf8FromWide(transcript)), std::ios::binary);
  std::vector<std::wstring> all;
  for (std::string line; std::getline(in, line);) {
    all.push_back(trcsim::WideFromUtf8(line));
  }
  // The file is read whole each time and the lines seen before are skipped: with 3 seen and 5
  // present, the last 2 are returned. The minimum keeps the start inside the list if the file has
  // become shorter.
  std::vector<std::wstring> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(sentSeen_, all.size())),
                                  all.end());
  sentSeen_ = all.size();
  return fresh;
}

std::wstring Quoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : text) {
    quoted += c == L'"' ? std::wstring(L"\"\"") : std::wstring(1, c);
  }
  return quoted + L"\"";
}

// One line has to satisfy everything: the prefix at its start and each part anywhere in it, in any
// order.
bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& prefix,
             const std::vector<std::wstring>& parts) {
  for (const auto& line : lines) {
    if (!line.starts_with(prefix)) {
      continue;
    }
    bool all = true;
    for (const auto& part : parts) {
      all = all && line.find(part) != std::wstring::npos;
    }
    if (all) {
      return true;
    }
  }
  return false;
}

std::string Narrow(const std::wstring& text) {
  return trcsim::Utf8FromWide(text);
}

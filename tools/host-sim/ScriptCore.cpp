// Script commands for loading the plug-in, its registration, the object's life, preferences, the
// user's scripted answers and the environment that the plug-in passes to its client.
#include "HostOs.h"
#include "Script.h"
#include "Utf8.h"
#include "platform/files.h"
#include "platform/system_string.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace hostsim {

namespace {

// The id that info and create fall back on when the script names none. The library under test has
// to know this id, otherwise the short forms of both commands ask it about a plug-in that it does
// not have.
const GUID PluginGuidForScripts = {
    0x5A3C9E21, 0x4B7D, 0x4F18, {0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95}};

// The default goes into guid before anything is parsed, so a command without arguments gets it.
// Only the first argument is read. A false result means that the error line is already printed and
// the caller just returns.
bool GuidArgument(ScriptContext& context, const Arguments& arguments, GUID& guid) {
  guid = PluginGuidForScripts;
  if (arguments.empty()) {
    return true;
  }
  if (!ParseGuid(arguments[0], guid)) {
    context.Error(L"not a GUID: " + arguments[0]);
    return false;
  }
  return true;
}

void Load(ScriptContext& context, const Arguments& arguments) {
  // The living object's code sits in the library that the assignment further down replaces, so the
  // object has to go first.
  if (context.plugin != nullptr) {
    context.Error(L"a source-control object lives: destroy it before loading a library");
    return;
  }
  if (arguments.size() > 1) {
    context.Error(L"usage: load [library path]");
    return;
  }
  const std::wstring path = arguments.empty() ? DefaultPluginPath() : arguments[0];
  std::wstring error;
  context.plugin = nullptr;
  // The result replaces the previous library even when loading fails. After a failed load the
  // context therefore holds no library, and the commands that call RequireLibrary stop until a
  // load succeeds.
  context.library = PluginLibrary::Load(path, error);
  if (!context.library) {
    context.Error(L"load failed: " + error);
    return;
  }
  context.Detail(L"result", L"load ok");
}

// Prints the error itself, so callers only return. Info and Create ask it before GuidArgument in
// one || chain, so a missing library gives one error line and not a second one about the GUID.
bool RequireLibrary(ScriptContext& context) {
  if (!context.library) {
    context.Error(L"no plug-in library: use load first");
    return false;
  }
  return true;
}

void Ids(ScriptContext& context, const Arguments&) {
  if (!RequireLibrary(context)) {
    return;
  }
  // A library that lists nothing is no error: the loop prints no id line and the result reads "ids
  // 0".
  const auto ids = context.library->PluginIds();
  for (const auto& id : ids) {
    context.Print(L"id", FormatGuid(id));
  }
  context.Print(L"result", L"ids " + std::to_wstring(ids.size()));
}

// Learns whether the library knew the GUID from the bytes it wrote: the structure is filled with a
// pattern, copied, handed over and compared. If no byte differs, the command prints "untouched"
// and reads no field, because each of them would still hold the pattern.
void Info(ScriptContext& context, const Arguments& arguments) {
  GUID guid{};
  if (!RequireLibrary(context) || !GuidArgument(context, arguments, guid)) {
    return;
  }
  // Every byte starts as 0xCD, padding included, so that a byte the library wrote shows as changed.
  AK::Wwise::PluginInfo info{};
  std::memset(&info, 0xCD, sizeof(info));
  AK::Wwise::PluginInfo before{};
  // memcpy takes the padding along, which a plain assignment need not do. The memcmp below
  // compares whole structures, so a difference in padding alone would look like a write by the
  // library.
  std::memcpy(&before, &info, sizeof(info));
  context.library->GetInfo(guid, info);
  if (std::memcmp(&before, &info, sizeof(info)) == 0) { // NOLINT(bugprone-suspicious-memory-comparison)
    context.Print(L"info", L"untouched");
    return;
  }
  // The name is copied into a wstring before the system string is freed on the next line; the
  // order matters, because info.name must not be read after that. A null name prints as (null) and
  // so differs from an empty one.
  const std::wstring name = info.name == nullptr ? L"(null)" : std::wstring(info.name);
  FreeSystemString(info.name);
  // Each value gets a line of its own, label=value, so that a script can test one field with
  // expect.
  auto field = [&](const wchar_t* label, std::uint32_t value) {
    context.Print(L"info", std::wstring(label) + L"=" + std::to_wstring(value));
  };
  context.Print(L"info", L"name=\"" + name + L"\"");
  field(L"version", info.version);
  field(L"configuration", info.showConfigurationDialog ? 1 : 0);
  field(L"update", info.updateCommandId);
  field(L"checkin", info.checkinCommandId);
  field(L"rename", info.renameCommandId);
  field(L"move", info.moveCommandId);
  field(L"add", info.addCommandId);
  field(L"delete", info.deleteCommandId);
  field(L"undo", info.undoCommandId);
  field(L"diff", info.diffCommandId);
  field(L"checkout", info.checkoutCommandId);
  field(L"rename-no-ui", info.renameNoUiCommandId);
  field(L"move-no-ui", info.moveNoUiCommandId);
  field(L"delete-no-ui", info.deleteNoUiCommandId);
  field(L"status-icons", info.statusIconsAvailable ? 1 : 0);
  // "kept" needs all three reserved fields to hold the same pattern as before the call; one
  // changed field is enough for "changed".
  const bool hostFieldsKept = info.reserved60 == before.reserved60 && info.reserved68 == before.reserved68 &&
                              info.reserved72 == before.reserved72;
  context.Print(L"info", std::wstring(L"host-fields=") + (hostFieldsKept ? L"kept" : L"changed"));
}

void Create(ScriptContext& context, const Arguments& arguments) {
  GUID guid{};
  if (!RequireLibrary(context) || !GuidArgument(context, arguments, guid)) {
    return;
  }
  // The context has room for one object. A second create would overwrite the only pointer to the
  // first, and nothing could destroy that one any more.
  if (context.plugin != nullptr) {
    context.Error(L"a source-control object lives already: destroy it first");
    return;
  }
  context.plugin = context.library->Create(guid);
  context.initialized = false;
  // A null object is printed as a result and not as an error, so a script can try an unknown GUID
  // and expect "create null". The context then still counts as having no object.
  if (context.plugin == nullptr) {
    context.Print(L"result", L"create null");
    return;
  }
  context.Detail(L"result", L"create ok");
}

// Hands the object the address of the context's own utilities, so the context has to outlive the
// object's use of them.
void Init(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  if (context.initialized) {
    context.Error(L"the object is initialised already: terminate it first");
    return;
  }
  if (arguments.size() > 1) {
    context.Error(L"usage: init [preference file]");
    return;
  }
  // The preference file is opened before Initialize, so that a plug-in that reads its preferences
  // during that call already finds the values of this file. Without an argument, the preferences
  // stay as earlier commands left them.
  if (!arguments.empty()) {
    context.Utilities().Preferences().Open(arguments[0]);
  }
  // Set before the call, so the context already counts as initialised while the plug-in is still
  // inside Initialize. Terminate clears the flag before its call in the same way.
  context.initialized = true;
  plugin->Initialize(&context.Utilities());
  context.Detail(L"result", L"initialize");
}

void Terminate(ScriptContext& context, const Arguments&) {
  if (auto* plugin = context.RequirePlugin()) {
    // Keeps init and terminate in pairs: a second terminate, or one without init, ends here and
    // does not reach the plug-in. After terminate the object still lives, and init may be used on
    // it again.
    if (!context.initialized) {
      context.Error(L"the object is not initialised: use init first");
      return;
    }
    context.initialized = false;
    plugin->Terminate();
    context.Detail(L"result", L"terminate");
  }
}

void Destroy(ScriptContext& context, const Arguments&) {
  if (auto* plugin = context.RequirePlugin()) {
    // Terminate is not called on the script's behalf, so an object that is still initialised goes
    // straight to Destroy. The pointer is cleared afterwards because the object is gone; the
    // library stays loaded, so create or another load can follow.
    plugin->Destroy();
    context.plugin = nullptr;
    context.initialized = false;
    context.Detail(L"result", L"destroy");
  }
}

// Needs neither library nor object, so preferences can be prepared before load. Init with an
// argument opens its file through the same call.
void PrefsFile(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 1) {
    context.Error(L"usage: prefs-file <path>");
    return;
  }
  context.Utilities().Preferences().Open(arguments[0]);
}

void Pref(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 2) {
    context.Error(L"usage: pref <key> <text>");
    return;
  }
  context.Utilities().Preferences().SetString(arguments[0], arguments[1]);
}

void PrefInt(ScriptContext& context, const Arguments& arguments) {
  unsigned long long value = 0;
  // The limit 0x7FFFFFFF is the largest 32-bit int, so the cast below keeps the value: 2147483647
  // passes and 2147483648 is refused.
  if (arguments.size() != 2 || !ParseNumber(context, arguments[1], value, 0x7FFFFFFF)) {
    context.Error(L"usage: pref-int <key> <number>");
    return;
  }
  context.Utilities().Preferences().SetInt(arguments[0], static_cast<int>(value));
}

void PrefRemove(ScriptContext& context, const Arguments& arguments) {
  for (const auto& key : arguments) {
    context.Utilities().Preferences().Remove(key);
  }
}

void Prefs(ScriptContext& context, const Arguments&) {
  for (const auto& [key, value] : context.Utilities().Preferences().Values()) {
    // The quotes show the stored type: the integer 5 prints as key = 5 and the text 5 as key =
    // "5".
    context.Print(L"pref",
                  key + L" = " + (value.isInt ? std::to_wstring(value.number) : L"\"" + value.text + L"\""));
  }
}

void Answer(ScriptContext& context, const Arguments& arguments) {
  if (arguments.empty()) {
    context.Error(L"usage: answer msgbox|folder|folder-for-path|dialog <value>...");
    return;
  }
  auto& utilities = context.Utilities();
  const std::wstring& kind = arguments[0];
  // Values join the back of their queue in the order given, and several answer commands add up.
  // The dialog queue serves only dialogs that have no plan of actions; see AnswerFromQueue. A
  // number that does not parse matches none of the branches, so it is left out and the loop goes
  // on.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    unsigned long long number = 0;
    if (kind == L"msgbox" && ParseNumber(context, arguments[i], number, 0x7FFFFFFF)) {
      utilities.messageBoxAnswers.push_back(static_cast<int>(number));
    } else if (kind == L"folder") {
      utilities.folderAnswers.push_back(arguments[i]);
    } else if (kind == L"folder-for-path") {
      utilities.folderForPathAnswers.push_back(arguments[i]);
    } else if (kind == L"dialog" && ParseNumber(context, arguments[i], number, 0x7FFFFFFFFFFFFFFF)) {
      // The limit given to ParseNumber is the largest long long, so this cast cannot turn an
      // answer negative.
      utilities.dialogAnswers.push_back(static_cast<long long>(number));
    } else if (kind != L"msgbox" && kind != L"dialog") {
      context.Error(L"unknown answer kind: " + kind);
      return;
    }
  }
}

void SetEnv(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 2) {
    context.Error(L"usage: setenv <name> <value>");
    return;
  }
  // This changes the host's own environment. A child process gets its copy when it starts, so the
  // variable has to be set before the plug-in starts its client.
  SetEnvironmentValue(arguments[0], arguments[1]);
}

void UnsetEnv(ScriptContext&, const Arguments& arguments) {
  for (const auto& name : arguments) {
    // nullopt removes the variable, which is not the same as setting it to an empty text.
    SetEnvironmentValue(name, std::nullopt);
  }
}

void Cd(ScriptContext& context, const Arguments& arguments) {
  // The check of the count comes first, so arguments[0] is read only when it exists. Relative
  // paths in later commands start from the new directory.
  if (arguments.size() != 1 || !ChangeDirectory(arguments[0])) {
    context.Error(L"cannot change to the directory");
  }
}

void Set(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 2) {
    context.Error(L"usage: set <name> <value>");
    return;
  }
  // Replaces an earlier value. The separator is a variable too, named /, so setting that name
  // changes what set-path and show-paths do.
  context.variables[arguments[0]] = arguments[1];
}

// set-path: scripts write paths with /, and each system gets them in its own form (${/} is its separator).
void SetPath(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 2) {
    context.Error(L"usage: set-path <name> <path>");
    return;
  }
  std::wstring path = arguments[1];
  const std::wstring& separator = context.variables[L"/"];
  for (wchar_t& c : path) {
    c = c == L'/' ? separator.front() : c;
  }
  context.variables[arguments[0]] = path;
}

void Echo(ScriptContext& context, const Arguments& arguments) {
  std::wstring text;
  for (const auto& argument : arguments) {
    // The space depends on the text so far, not on the position: "", "a" gives "a" without a
    // leading space, while "a", "", "b" gives two spaces between a and b. Step and Say join their
    // words in the same way.
    text += (text.empty() ? L"" : L" ") + argument;
  }
  context.PrintLines(L"echo", text);
}

void Help(ScriptContext& context, const Arguments&) {
  // Reads the same table that during-dialog uses to find a command, so what help lists can also be
  // run from inside a dialog.
  for (const auto& [name, info] : CommandTable()) {
    context.Print(L"help", name + L" " + info.usage);
  }
}

// wait-file <path> [ms]: a program that the plug-in started and let go writes this file some time later.
void WaitFile(ScriptContext& context, const Arguments& arguments) {
  // Stays at ten seconds unless there is a second argument, since ParseNumber runs only then.
  unsigned long long limit = 10000;
  if (arguments.empty() || arguments.size() > 2 ||
      (arguments.size() == 2 && !ParseNumber(context, arguments[1], limit))) {
    context.Error(L"usage: wait-file <path> [limit in ms]");
    return;
  }
  const auto begin = std::chrono::steady_clock::now();
  std::string bytes;
  // An empty file counts as not there yet, because a program may create its file some time before
  // it writes to it. The first bytes end the wait. The file is tried before the clock is looked
  // at, so one that is already there succeeds even with a limit of 0.
  while (!ReadWholeFile(arguments[0], bytes) || bytes.empty()) {
    // The steady clock does not jump when the system time is changed, so the limit measures real
    // waiting. The time is checked between tries, 10 ms apart, so the command can run slightly
    // over its limit.
    if (std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(limit)) {
      context.Error(L"no file " + arguments[0] + L" within " + std::to_wstring(limit) + L" ms");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  context.Detail(L"result", L"wait-file ok");
}

void ShowFile(ScriptContext& context, const Arguments& arguments) {
  std::string bytes;
  if (arguments.size() != 1) {
    context.Error(L"usage: show-file <path>");
    return;
  }
  if (!ReadWholeFile(arguments[0], bytes)) {
    context.Error(L"cannot read " + arguments[0]);
    return;
  }
  std::wstring reason;
  // The bytes are checked before they are decoded, so a binary file gives one error line and not a
  // page of broken text. The reason is not printed.
  if (!CheckScriptBytes(bytes, reason)) {
    context.Error(L"not a text file: " + arguments[0]);
    return;
  }
  const std::wstring text = FromUtf8(bytes);
  std::size_t start = 0;
  // Splits at LF and drops one CR before it. For "a\r\n\r\nb" the lines are "a", an empty one and
  // "b". A last line break adds no empty line, because start then equals the size and the loop
  // ends.
  while (start < text.size()) {
    auto end = text.find(L'\n', start);
    end = end == std::wstring::npos ? text.size() : end;
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') {
      line.pop_back();
    }
    context.Print(L"file", line);
    // When no LF was left, end is the size, so start passes it and the loop stops.
    start = end + 1;
  }
}

// What the user does to the project's files outside the plug-in, as the authoring tool or a sound
// editor would: write a work unit, save a sound under a new name, lose a file.
void WriteFileCommand(ScriptContext& context, const Arguments& arguments) {
  if (arguments.empty()) {
    context.Error(L"usage: write-file <path> <line>...");
    return;
  }
  std::wstring text;
  // Starts at 1 because argument 0 is the path. The lines "a" and "b" become a, CR, LF, b, CR, LF;
  // a path without lines writes an empty file.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    text += arguments[i] + L"\r\n";
  }
  if (!WriteWholeFile(arguments[0], ToUtf8(text))) {
    context.Error(L"cannot write " + arguments[0]);
  }
}

void CopyFileCommand(ScriptContext& context, const Arguments& arguments) {
  std::string bytes;
  if (arguments.size() != 2) {
    context.Error(L"usage: copy-file <from> <to>");
    return;
  }
  // Copies the raw bytes through memory without decoding them, so sounds work as well as text. The
  // target is not written when the source cannot be read.
  if (!ReadWholeFile(arguments[0], bytes) || !WriteWholeFile(arguments[1], bytes)) {
    context.Error(L"cannot copy " + arguments[0] + L" to " + arguments[1]);
  }
}

void DeleteFileCommand(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 1 || !platform::RemoveFile(arguments[0])) {
    // The condition above fails for two reasons, and the count tells them apart: a wrong count
    // gives the usage, and a right one means that the removal itself failed.
    context.Error(arguments.size() != 1 ? L"usage: delete-file <path>" : L"cannot delete " + arguments[0]);
  }
}

// A heading of the story a script tells, set off by a blank line.
void Step(ScriptContext& context, const Arguments& arguments) {
  std::wstring text;
  for (const auto& argument : arguments) {
    text += (text.empty() ? L"" : L" ") + argument;
  }
  // The blank line is only for somebody reading along, so it is written when the output is echoed
  // and otherwise left out.
  if (context.echoToStdout) {
    WriteOut("\n");
  }
  // Counted here for the summary line, whether or not the output is echoed.
  ++context.steps;
  context.Print(L"step", text);
}

void Say(ScriptContext& context, const Arguments& arguments) {
  std::wstring text;
  for (const auto& argument : arguments) {
    text += (text.empty() ? L"" : L" ") + argument;
  }
  context.PrintLines(L"say", text);
}

// expect and expect-not look at the lines that the last other command printed.
void ExpectLines(ScriptContext& context, const Arguments& arguments, bool present) {
  if (arguments.size() != 1) {
    context.Error(present ? L"usage: expect <text>" : L"usage: expect-not <text>");
    return;
  }
  // The range lastCommandBegin to lastCommandEnd indexes the output lines, and the clamp keeps the
  // loop inside the list.
  const std::size_t end = std::min(context.lastCommandEnd, context.output.size());
  bool found = false;
  for (std::size_t i = context.lastCommandBegin; i < end && !found; ++i) {
    // A plain search for part of a line: case counts, there are no wildcards, and "add=1" is also
    // found in "add=10".
    found = context.output[i].find(arguments[0]) != std::wstring::npos;
  }
  // One test serves both commands. If the last command printed nothing, found stays false, so
  // expect fails and expect-not succeeds.
  if (found != present) {
    context.Error((present ? L"expected a line with: " : L"expected no line with: ") + arguments[0]);
    return;
  }
  ++context.expectationsMet;
}

void Expect(ScriptContext& context, const Arguments& arguments) {
  ExpectLines(context, arguments, true);
}

void ExpectNot(ScriptContext& context, const Arguments& arguments) {
  ExpectLines(context, arguments, false);
}

// The one argument of a switch, 0 or 1; false (with the usage as an error line) when it is not.
bool SwitchArgument(ScriptContext& context, const Arguments& arguments, const wchar_t* usage, bool& on) {
  unsigned long long value = 0;
  // The limit 1 leaves only 0 and 1. On failure the caller's value is not touched, so a mistyped
  // switch keeps its old setting.
  if (arguments.size() != 1 || !ParseNumber(context, arguments[0], value, 1)) {
    context.Error(usage);
    return false;
  }
  on = value == 1;
  return true;
}

void PlainWords(ScriptContext& context, const Arguments& arguments) {
  bool on = false;
  if (SwitchArgument(context, arguments, L"usage: plain-words 0|1", on)) {
    // The context, the utilities and the log each keep a copy of the switch. They have to change
    // together, or one run would mix words and numbers.
    context.plainWords = on;
    context.Utilities().plainWords = on;
    context.Utilities().Log().plainWords = on;
  }
}

void Details(ScriptContext& context, const Arguments& arguments) {
  bool on = false;
  if (SwitchArgument(context, arguments, L"usage: details 0|1", on)) {
    context.details = on;
  }
}

// show-paths <folder> [<shown as>]: printed paths below the folder lose it (or show the text instead).
void ShowPaths(ScriptContext& context, const Arguments& arguments) {
  if (arguments.empty() || arguments.size() > 2 || arguments[0].empty()) {
    context.Error(L"usage: show-paths <folder> [<shown as>]");
    return;
  }
  std::wstring folder = arguments[0];
  const wchar_t separator = context.variables[L"/"].front();
  if (folder.back() != separator) {
    folder += separator;
  }
  auto& folders = context.shownFolders;
  folders.emplace_back(folder, arguments.size() == 2 ? arguments[1] : std::wstring());
  // Longest first, so that a search from the front meets a folder inside another before the outer
  // one. The stable sort leaves folders of equal length in the order in which they were given.
  std::stable_sort(folders.begin(), folders.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

// summary: how the story went, for its last line.
void Summary(ScriptContext& context, const Arguments&) {
  // Only 1 takes the singular: "0 steps", "1 step", "2 steps".
  const auto count = [](unsigned int n, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(n) + L" " + (n == 1 ? one : many);
  };
  context.Print(L"summary", count(context.steps, L"step", L"steps") + L" run, " +
                                count(context.expectationsMet, L"expectation", L"expectations") + L" met, " +
                                count(context.errors, L"error", L"errors"));
}

// A command becomes available by its entry here: name, usage text and handler. Help prints the
// name and the usage with one space between them, so the usage text starts with its arguments, or
// with a dash when there are none.
const CommandRegistrar registrars[] = {
    {L"load", L"[library path] - load the plug-in library (default: the one beside host-sim)", Load},
    {L"ids", L"- list the plug-in GUIDs of the library", Ids},
    {L"info", L"[GUID] - ask for the plug-in description", Info},
    {L"create", L"[GUID] - create the source-control object", Create},
    {L"init", L"[preference file] - initialise the object with the host's utilities", Init},
    {L"terminate", L"- terminate the object", Terminate},
    {L"destroy", L"- destroy the object", Destroy},
    {L"prefs-file", L"<path> - keep the preferences in this file", PrefsFile},
    {L"pref", L"<key> <text> - set a string preference", Pref},
    {L"pref-int", L"<key> <number> - set an integer preference", PrefInt},
    {L"pref-remove", L"<key>... - remove preferences", PrefRemove},
    {L"prefs", L"- show every preference", Prefs},
    {L"answer", L"msgbox|folder|folder-for-path|dialog <value>... - queue the user's answers", Answer},
    {L"setenv", L"<name> <value> - set an environment variable (the client inherits it)", SetEnv},
    {L"unsetenv", L"<name>... - remove environment variables", UnsetEnv},
    {L"cd", L"<directory> - change the host's current directory", Cd},
    {L"set", L"<name> <value> - set the script variable ${name}", Set},
    {L"set-path", L"<name> <path> - set ${name} to the path with each / turned into the system's separator",
     SetPath},
    {L"echo", L"<text>... - print a line", Echo},
    {L"help", L"- list the commands", Help},
    {L"wait-file", L"<path> [limit in ms] - wait until the file exists and is not empty (default 10000 ms)",
     WaitFile},
    {L"show-file", L"<path> - print a text file, one file: line per line", ShowFile},
    {L"write-file", L"<path> <line>... - write a text file, each line ended by CR LF", WriteFileCommand},
    {L"copy-file", L"<from> <to> - copy a file", CopyFileCommand},
    {L"delete-file", L"<path> - delete a file", DeleteFileCommand},
    {L"step", L"<text>... - print a heading of the story (step:), after a blank line", Step},
    {L"say", L"<text>... - print a sentence of the story (say:)", Say},
    {L"expect", L"<text> - an error unless a line that the last command printed holds the text", Expect},
    {L"plain-words",
     L"0|1 - name operations and results in words (perform Checkout, succeeded) rather than numbers",
     PlainWords},
    {L"details",
     L"0|1 - print what only a developer needs too (default 1): slot results, file lists handed to the "
     L"host, control ids",
     Details},
    {L"show-paths",
     L"<folder> [<shown as>] - print paths below the folder without it (or with the text instead)",
     ShowPaths},
    {L"summary", L"- print the steps run, the expectations met and the errors so far", Summary},
    {L"expect-not", L"<text> - an error when a line that the last command printed holds the text", ExpectNot},
};

} // namespace

} // namespace hostsim

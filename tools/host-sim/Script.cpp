/*
 * Runs host scripts line by line and collects what they print. RunScript splits a line into
 * arguments, expands its variables, looks the first argument up in the command table and calls
 * that handler with the context. Handlers and the host utilities report through Print, Detail or
 * Error, which append to one output list; the range of the last command in that list is kept for
 * the expectations. An error marks the run as failed but does not stop it.
 */
#include "Script.h"

#include "HostOs.h"
#include "Utf8.h"
#include "platform/executable.h"

#include <string_view>

namespace hostsim {

ScriptContext::ScriptContext() {
  variables[L"BIN"] = ExecutableDirectory();
  // The system's path separator, as the folder of the program names it.
  variables[L"/"] = variables[L"BIN"].find(L'\\') != std::wstring::npos ? L"\\" : L"/";
  // Line breaks for values of several lines (a comment, a file's text), which a script line cannot hold.
  variables[L"LF"] = L"\n";
  variables[L"CR"] = L"\r";
}

// The body runs before the members are destroyed, so the plug-in object is gone while the library
// with its code and the utilities still exist.
ScriptContext::~ScriptContext() {
  if (plugin != nullptr) {
    plugin->Destroy();
    plugin = nullptr;
  }
}

namespace {
// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again and the loop ends.
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  for (auto at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Replaces the folder only where its name ends: at the end of the text or before a quote, blank,
// closing bracket or comma. With the folder C:\work, the text "C:\work" changes while C:\workshop
// stays as it is.
std::wstring ReplaceWholeFolder(std::wstring text, const std::wstring& folder, const std::wstring& shown) {
  for (auto at = text.find(folder); at != std::wstring::npos; at = text.find(folder, at + 1)) {
    const std::size_t end = at + folder.size();
    if (end == text.size() || std::wstring_view(L"\" ),").find(text[end]) != std::wstring_view::npos) {
      text.replace(at, folder.size(), shown);
    }
  }
  return text;
}
} // namespace

std::wstring ScriptContext::ShownPaths(const std::wstring& given) const {
  std::wstring text = given;
  // The order of the list matters: a parent folder handled before its subfolder would rewrite the
  // start of the longer path, which would then no longer match.
  for (const auto& [folder, shown] : shownFolders) {
    text = ReplaceAll(std::move(text), folder, shown);
    // The folder itself, as a whole value, when it has a name to show.
    if (!shown.empty()) {
      text = ReplaceWholeFolder(
          std::move(text), folder.substr(0, folder.size() - 1),
          shown.substr(0, shown.size() - (shown.size() > 1 && shown.back() == folder.back())));
    }
  }
  return text;
}

void ScriptContext::Print(const std::wstring& prefix, const std::wstring& given) {
  std::wstring line = prefix + L": " + ShownPaths(given);
  if (echoToStdout) {
    WriteOut(ToUtf8(line) + "\n");
  }
  // The line is kept even when nothing is echoed, because expectations and in-process callers read
  // it from here.
  output.push_back(std::move(line));
}

void ScriptContext::Detail(const std::wstring& prefix, const std::wstring& given) {
  if (details) {
    Print(prefix, given);
    return;
  }
  output.push_back(prefix + L": " + ShownPaths(given));
}

void ScriptContext::PrintLines(const std::wstring& prefix, const std::wstring& text) {
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(L'\n', start);
    std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!part.empty() && part.back() == L'\r') {
      part.pop_back();
    }
    Print(prefix, part);
    // A final line break ends the last line and does not start an empty one: "a\r\nb\n" prints a
    // and b. Empty lines in between are printed, and an empty text prints one line without
    // content.
    if (end == std::wstring::npos || end + 1 == text.size()) {
      return;
    }
    start = end + 1;
  }
}

void ScriptContext::Error(const std::wstring& text) {
  failed = true;
  ++errors;
  Print(L"error", text);
}

HostUtilities& ScriptContext::Utilities() {
  if (!utilities) {
    // The sink keeps a pointer to this context, so the context must stay at its address while the
    // utilities live; it cannot be copied. A line is split at its first colon and blank only, so
    // later ones stay in the text.
    utilities = std::make_unique<HostUtilities>([this](const std::wstring& line) {
      const auto colon = line.find(L": ");
      if (colon == std::wstring::npos) {
        Print(L"host", line);
        return;
      }
      // The names the plug-in hands over for a dialog's control show in the dialog itself.
      if (line.starts_with(L"filelist: ")) {
        Detail(L"filelist", line.substr(colon + 2));
        return;
      }
      Print(line.substr(0, colon), line.substr(colon + 2));
    });
  }
  return *utilities;
}

AK::Wwise::ISourceControl* ScriptContext::RequirePlugin() {
  if (plugin == nullptr) {
    Error(L"no source-control object: use create first");
  }
  return plugin;
}

std::map<std::wstring, CommandInfo>& CommandTable() {
  // A static inside the function is built on first use. Registrars are global objects in several
  // source files, whose order of initialization is not fixed, so a plain global table might not
  // exist yet when the first one runs.
  static std::map<std::wstring, CommandInfo> table;
  return table;
}

CommandRegistrar::CommandRegistrar(const wchar_t* name, const wchar_t* usage, CommandHandler handler) {
  // A second registration under the same name replaces the first.
  CommandTable()[name] = CommandInfo{usage, std::move(handler)};
}

namespace {

// The value of ${NAME}: the script variable, else the environment variable, else nothing.
std::wstring VariableValue(const ScriptContext& context, const std::wstring& name) {
  const auto found = context.variables.find(name);
  if (found != context.variables.end()) {
    return found->second;
  }
  // An unknown name gives an empty text and no error.
  return EnvironmentValue(name).value_or(std::wstring());
}

} // namespace

// One pass over the characters with two states: quoted, and inArgument, which tells an empty
// argument from none. Parts that touch join, so a"b c"d gives the single argument ab cd. On false,
// the arguments found before the open quote are still in the list.
bool SplitScriptLine(const ScriptContext& context, const std::wstring& line, Arguments& arguments) {
  arguments.clear();
  std::wstring current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    // A variable's value is text, not script: its blanks and quotes stay in the argument it stands in.
    if (c == L'$' && i + 1 < line.size() && line[i + 1] == L'{') {
      // This comes before the quote handling, so variables expand inside quotes too. Without a
      // closing brace the characters are taken as ordinary text.
      const auto end = line.find(L'}', i + 2);
      if (end != std::wstring::npos) {
        current += VariableValue(context, line.substr(i + 2, end - i - 2));
        // Set even for an empty value, so ${NAME} still counts as an argument and those after it
        // keep their positions.
        inArgument = true;
        i = end;
        continue;
      }
    }
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "say ""hi""" gives say "hi".
      if (c == L'"' && i + 1 < line.size() && line[i + 1] == L'"') {
        current += L'"';
        ++i;
      } else if (c == L'"') {
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    if (c == L' ' || c == L'\t') {
      if (inArgument) {
        arguments.push_back(current);
        current.clear();
        inArgument = false;
      }
      continue;
    }
    // Set before the quote is looked at, so that "" yields an empty argument.
    inArgument = true;
    if (c == L'"') {
      quoted = true;
    } else {
      current += c;
    }
  }
  if (inArgument) {
    arguments.push_back(current);
  }
  return !quoted;
}

bool RunScript(ScriptContext& context, const std::wstring& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find(L'\n', start);
    if (end == std::wstring::npos) {
      end = text.size();
    }
    std::wstring line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r') {
      line.pop_back();
    }
    const auto first = line.find_first_not_of(L" \t");
    // Comments are recognised before splitting, so a quote left open in one does no harm.
    if (first == std::wstring::npos || line[first] == L'#') {
      continue;
    }
    // Tests the line as written, before variables are expanded.
    if (line.find(L'\0') != std::wstring::npos) {
      context.Error(L"a script line holds a NUL character");
      continue;
    }
    Arguments arguments;
    if (!SplitScriptLine(context, line, arguments)) {
      context.Error(L"unbalanced quote in: " + line);
      continue;
    }
    if (arguments.empty()) {
      continue;
    }
    const auto command = CommandTable().find(arguments.front());
    if (command == CommandTable().end()) {
      context.Error(L"unknown command: " + arguments.front());
      continue;
    }
    // Read before the erase below, which removes the command name and leaves handlers with their
    // arguments only.
    const bool expectation = arguments.front().starts_with(L"expect");
    arguments.erase(arguments.begin());
    const std::size_t begin = context.output.size();
    command->second.handler(context, arguments);
    // Expectations leave the range alone, so several in a row all test the same earlier command.
    // Any command whose name starts with "expect" counts as one.
    if (!expectation) {
      context.lastCommandBegin = begin;
      context.lastCommandEnd = context.output.size();
    }
  }
  // The flag is never reset here, so a context that failed in an earlier script makes this one
  // return false too.
  return !context.failed;
}

std::wstring ResultText(const ScriptContext& context, int result) {
  if (!context.plainWords) {
    return std::to_wstring(result);
  }
  switch (result) {
  case 0:
    return L"succeeded";
  case 1:
    return L"failed";
  case 2:
    return L"timed out";
  case 3:
    return L"cancelled";
  default:
    return L"result " + std::to_wstring(result);
  }
}

bool ParseNumber(ScriptContext& context, const std::wstring& text, unsigned long long& value,
                 unsigned long long maximum) {
  if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos) {
    context.Error(L"not a number: " + text);
    return false;
  }
  unsigned long long number = 0;
  for (const wchar_t digit : text) {
    const auto next = static_cast<unsigned long long>(digit - L'0');
    // Tests before multiplying, so the number cannot wrap. With a maximum of 255, the text 256
    // reaches number 25 and next 6: (255 - 6) / 10 is 24, and 25 is refused. For 255 the bound is
    // 25 and the digit is accepted.
    if (number > (maximum - next) / 10) {
      context.Error(L"number too large: " + text + L" (at most " + std::to_wstring(maximum) + L")");
      return false;
    }
    number = number * 10 + next;
  }
  // Written only on success; after a refusal the caller keeps its earlier value.
  value = number;
  return true;
}

// Walks the bytes one character at a time: the lead byte gives the length, then the bytes after it
// are checked. The reason is set only on failure.
bool CheckScriptBytes(const std::string& bytes, std::wstring& reason, std::size_t firstLine) {
  std::size_t line = firstLine;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead == 0) {
      reason = L"line " + std::to_wstring(line) + L" holds a NUL byte";
      return false;
    }
    line += lead == '\n' ? 1 : 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The shortest form only, no surrogates, nothing above U+10FFFF.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // The length test comes first, so a character cut off at the end of the script is refused
    // without reading past the bytes. A stray continuation byte such as 0x80 has length 0 and
    // fails here as well.
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    }
    if (valid && length > 2) {
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      // These four lead bytes allow only part of the usual range for the second byte. E0 80 would
      // be a longer form than needed, ED A0 starts a surrogate (U+D800), F0 80 is again too long,
      // and F4 90 would be U+110000.
      valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F) &&
              !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
    }
    if (!valid) {
      reason =
          L"line " + std::to_wstring(line) + L" is not valid UTF-8 (byte " + std::to_wstring(i + 1) + L")";
      return false;
    }
    i += length;
  }
  return true;
}

namespace {

// The output prefixes, for the help text.
constexpr const wchar_t* OutputPrefixes[][2] = {
    {L"result", L"the outcome of a command or interface slot"},
    {L"id", L"a plug-in GUID listed by the library"},
    {L"info", L"a field of the plug-in information record"},
    {L"log", L"the host's operation log: begin, one line per added line, end <mode>"},
    {L"msgbox", L"a message box: caption, style, the scripted answer and the text"},
    {L"folder", L"the folder chooser: title, start folder and the scripted answer"},
    {L"folder-for-path", L"utilities slot 9"},
    {L"dialog", L"a modal custom dialog: template id, result and what its controls showed"},
    {L"live", L"a line that a followed dialog control showed while the dialog ran (dialog-follow)"},
    {L"template", L"a dialog template as read from the library"},
    {L"filelist", L"a file name shown in a dialog control through utilities slot 10"},
    {L"pref / pref-write", L"a stored preference / a preference the plug-in wrote"},
    {L"status", L"a status map entry: file | status text | owner text"},
    {L"icon", L"an icon map entry: file | icon resource id | tooltip"},
    {L"table", L"a row of the table of files: file, status, owner, icon colour"},
    {L"menu", L"a menu entry: id, name, on or off"},
    {L"effect", L"GetOperationEffect: id, name and the effect value"},
    {L"allowed / controlled", L"a boolean answer: file | true or false"},
    {L"missing / changed", L"a path the plug-in appended to the host's list"},
    {L"pair", L"a pair of the returned operation result: from -> to"},
    {L"client", L"an output line of a command run in a workspace (client)"},
    {L"file", L"a line of a file shown by show-file"},
    {L"step / say / echo", L"a heading, a sentence, a line of the script"},
    {L"picture", L"a picture saved of a dialog or of the file view (Windows build)"},
    {L"error", L"a failure of the script itself; the run exits with 1"},
};

} // namespace

std::wstring HelpText() {
  std::wstring text =
      L"usage: host-sim [<script file> | -]   (no file or - : the script comes from standard input)\n"
      L"Runs a script, one command a line, against a source-control plug-in library and prints\n"
      L"every host-visible effect as <prefix>: <text>. Exit code 0; 1 after any error: line; 2 when the\n"
      L"script cannot be read or is not UTF-8 text.\n\n"
      L"Commands:\n";
  // The table is a sorted map, so commands are listed by name, whatever order they registered in.
  for (const auto& [name, info] : CommandTable()) {
    text += L"  " + name + L" " + info.usage + L"\n";
  }
  text += L"\nOutput prefixes:\n";
  // This list serves the help text only; Print does not check prefixes against it, so a new prefix
  // has to be added there by hand.
  for (const auto& [prefix, meaning] : OutputPrefixes) {
    text += L"  " + std::wstring(prefix) + L": " + meaning + L"\n";
  }
  return text;
}

} // namespace hostsim

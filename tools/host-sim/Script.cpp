#include "Script.h"

#include "HostOs.h"
#include "Utf8.h"

#include <cstdlib>

namespace hostsim {

ScriptContext::ScriptContext() {
  variables[L"BIN"] = ExecutableDirectory();
}

void ScriptContext::Print(const std::wstring& prefix, const std::wstring& text) {
  std::wstring line = prefix + L": " + text;
  if (echoToStdout) {
    WriteOut(ToUtf8(line) + "\n");
  }
  output.push_back(std::move(line));
}

void ScriptContext::Error(const std::wstring& text) {
  failed = true;
  Print(L"error", text);
}

HostUtilities& ScriptContext::Utilities() {
  if (!utilities) {
    utilities = std::make_unique<HostUtilities>([this](const std::wstring& line) {
      const auto colon = line.find(L": ");
      if (colon == std::wstring::npos) {
        Print(L"host", line);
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
  static std::map<std::wstring, CommandInfo> table;
  return table;
}

CommandRegistrar::CommandRegistrar(const wchar_t* name, const wchar_t* usage, CommandHandler handler) {
  CommandTable()[name] = CommandInfo{usage, std::move(handler)};
}

bool SplitScriptLine(const std::wstring& line, Arguments& arguments) {
  arguments.clear();
  std::wstring current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (quoted) {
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

std::wstring ExpandVariables(const ScriptContext& context, const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'$' || i + 1 >= text.size() || text[i + 1] != L'{') {
      out += text[i];
      continue;
    }
    const auto end = text.find(L'}', i + 2);
    if (end == std::wstring::npos) {
      out += text.substr(i);
      break;
    }
    const std::wstring name = text.substr(i + 2, end - i - 2);
    const auto found = context.variables.find(name);
    if (found != context.variables.end()) {
      out += found->second;
    } else if (const char* value = std::getenv(ToUtf8(name).c_str())) {
      out += FromUtf8(value);
    }
    i = end;
  }
  return out;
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
    if (first == std::wstring::npos || line[first] == L'#') {
      continue;
    }
    Arguments arguments;
    if (!SplitScriptLine(ExpandVariables(context, line), arguments)) {
      context.Error(L"unbalanced quote in: " + line);
      continue;
    }
    const auto command = CommandTable().find(arguments.front());
    if (command == CommandTable().end()) {
      context.Error(L"unknown command: " + arguments.front());
      continue;
    }
    arguments.erase(arguments.begin());
    command->second.handler(context, arguments);
  }
  return !context.failed;
}

bool ParseNumber(ScriptContext& context, const std::wstring& text, unsigned long long& value) {
  if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos) {
    context.Error(L"not a number: " + text);
    return false;
  }
  value = std::stoull(text);
  return true;
}

} // namespace hostsim

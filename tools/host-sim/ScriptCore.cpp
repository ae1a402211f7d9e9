// Script commands for loading the plug-in, its registration, the object's life, preferences, the
// user's scripted answers and the environment that the plug-in passes to its client.
#include "HostOs.h"
#include "Script.h"
#include "platform/system_string.h"

#include <cstring>

namespace hostsim {

namespace {

const GUID PluginGuidForScripts = {0x5A3C9E21, 0x4B7D, 0x4F18, {0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95}};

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

std::wstring DefaultPluginPath() {
#if defined(_WIN32)
  return ExecutableDirectory() + L"\\TrellicSourceControl.dll";
#else
  return ExecutableDirectory() + L"/libTrellicSourceControl.so";
#endif
}

void Load(ScriptContext& context, const Arguments& arguments) {
  const std::wstring path = arguments.empty() ? DefaultPluginPath() : arguments[0];
  std::wstring error;
  context.plugin = nullptr;
  context.library = PluginLibrary::Load(path, error);
  if (!context.library) {
    context.Error(L"load failed: " + error);
    return;
  }
  context.Print(L"result", L"load ok");
}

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
  const auto ids = context.library->PluginIds();
  for (const auto& id : ids) {
    context.Print(L"id", FormatGuid(id));
  }
  context.Print(L"result", L"ids " + std::to_wstring(ids.size()));
}

void Info(ScriptContext& context, const Arguments& arguments) {
  GUID guid{};
  if (!RequireLibrary(context) || !GuidArgument(context, arguments, guid)) {
    return;
  }
  AK::Wwise::PluginInfo info;
  std::memset(&info, 0xCD, sizeof(info));
  AK::Wwise::PluginInfo before;
  std::memcpy(&before, &info, sizeof(info));
  context.library->GetInfo(guid, info);
  if (std::memcmp(&before, &info, sizeof(info)) == 0) {
    context.Print(L"info", L"untouched");
    return;
  }
  const std::wstring name = info.name == nullptr ? L"(null)" : std::wstring(info.name);
  FreeSystemString(info.name);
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
  const bool hostFieldsKept = info.reserved60 == before.reserved60 && info.reserved68 == before.reserved68 &&
                              info.reserved72 == before.reserved72;
  context.Print(L"info", std::wstring(L"host-fields=") + (hostFieldsKept ? L"kept" : L"changed"));
}

void Create(ScriptContext& context, const Arguments& arguments) {
  GUID guid{};
  if (!RequireLibrary(context) || !GuidArgument(context, arguments, guid)) {
    return;
  }
  context.plugin = context.library->Create(guid);
  context.Print(L"result", context.plugin == nullptr ? L"create null" : L"create ok");
}

void Init(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  if (!arguments.empty()) {
    context.Utilities().Preferences().Open(arguments[0]);
  }
  plugin->Initialize(&context.Utilities());
  context.Print(L"result", L"initialize");
}

void Terminate(ScriptContext& context, const Arguments&) {
  if (auto* plugin = context.RequirePlugin()) {
    plugin->Terminate();
    context.Print(L"result", L"terminate");
  }
}

void Destroy(ScriptContext& context, const Arguments&) {
  if (auto* plugin = context.RequirePlugin()) {
    plugin->Destroy();
    context.plugin = nullptr;
    context.Print(L"result", L"destroy");
  }
}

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
  if (arguments.size() != 2 || !ParseNumber(context, arguments[1], value)) {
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
    context.Print(L"pref", key + L" = " + (value.isInt ? std::to_wstring(value.number) : L"\"" + value.text + L"\""));
  }
}

void Answer(ScriptContext& context, const Arguments& arguments) {
  if (arguments.empty()) {
    context.Error(L"usage: answer msgbox|folder|folder-for-path|dialog <value>...");
    return;
  }
  auto& utilities = context.Utilities();
  const std::wstring& kind = arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    unsigned long long number = 0;
    if (kind == L"msgbox" && ParseNumber(context, arguments[i], number)) {
      utilities.messageBoxAnswers.push_back(static_cast<int>(number));
    } else if (kind == L"folder") {
      utilities.folderAnswers.push_back(arguments[i]);
    } else if (kind == L"folder-for-path") {
      utilities.folderForPathAnswers.push_back(arguments[i]);
    } else if (kind == L"dialog" && ParseNumber(context, arguments[i], number)) {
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
  SetEnvironment(arguments[0], arguments[1]);
}

void UnsetEnv(ScriptContext&, const Arguments& arguments) {
  for (const auto& name : arguments) {
    UnsetEnvironment(name);
  }
}

void Cd(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 1 || !ChangeDirectory(arguments[0])) {
    context.Error(L"cannot change to the directory");
  }
}

void Set(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 2) {
    context.Error(L"usage: set <name> <value>");
    return;
  }
  context.variables[arguments[0]] = arguments[1];
}

void Echo(ScriptContext& context, const Arguments& arguments) {
  std::wstring text;
  for (const auto& argument : arguments) {
    text += (text.empty() ? L"" : L" ") + argument;
  }
  context.Print(L"echo", text);
}

void Help(ScriptContext& context, const Arguments&) {
  for (const auto& [name, info] : CommandTable()) {
    context.Print(L"help", name + L" " + info.usage);
  }
}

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
    {L"echo", L"<text>... - print a line", Echo},
    {L"help", L"- list the commands", Help},
};

} // namespace

} // namespace hostsim

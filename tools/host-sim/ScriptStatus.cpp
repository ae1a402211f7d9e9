// Script commands for the status, menu and whole-project slots: each prints the entries the plug-in
// put into the host's maps and lists, then the slot's result. The host owns the texts it receives, so
// they are freed here once printed.
#include "HostContainers.h"
#include "Script.h"
#include "platform/icons.h"
#include "platform/system_string.h"

#include <array>

namespace hostsim {

namespace {

using SourceControl = AK::Wwise::ISourceControl;
using StatusMap = Map<SourceControl::StatusEntry>;
using IconMap = Map<SourceControl::IconEntry>;

// The resource ids of the plug-in's status icons, as the host would know them from its resources.
constexpr std::array<int, 6> StatusIconIds{2005, 2007, 2008, 2009, 2011, 2014};

std::wstring SystemText(BSTR text) {
  return text == nullptr ? L"(null)" : std::wstring(SystemStringView(text));
}

void PrintResult(ScriptContext& context, const wchar_t* slot, int result) {
  context.Print(L"result", std::wstring(slot) + L" " + std::to_wstring(result));
}

void PrintStatus(ScriptContext& context, const std::wstring& file, const SourceControl::StatusEntry& entry) {
  context.Print(L"status", file + L" | " + SystemText(entry.status) + L" | " + SystemText(entry.owner));
}

void PrintStatusMap(ScriptContext& context, const StatusMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    PrintStatus(context, file, entry);
  }
}

void FreeStatusMap(const StatusMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
  }
}

std::wstring IconName(ScriptContext& context, HICON icon) {
  if (icon == nullptr) {
    return L"none";
  }
  const auto* addressInPlugin = reinterpret_cast<const void*>(context.library->GetIdListExport());
  const int id = platform::SharedIconResourceId(icon, addressInPlugin, StatusIconIds);
  return id == 0 ? L"unknown" : std::to_wstring(id);
}

void PrintIconMap(ScriptContext& context, const IconMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    context.Print(L"icon",
                  file + L" | " + IconName(context, entry.icon) + L" | " + SystemText(entry.tooltip));
    FreeSystemString(entry.tooltip);
  }
}

// Booleans of a host list, each beside the requested file it answers (by position).
void PrintBooleans(ScriptContext& context, const wchar_t* prefix, const Arguments& files,
                   const List<bool>& list) {
  const auto& items = list.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::wstring file = i < files.size() ? files[i] : L"(extra)";
    context.Print(prefix, file + L" | " + (items[i] ? L"true" : L"false"));
  }
}

void Status(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList files(arguments);
  StatusMap map;
  const int result = plugin->GetFileStatus(files, map, 0);
  PrintStatusMap(context, map);
  FreeStatusMap(map);
  PrintResult(context, L"GetFileStatus", result);
}

void Icons(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList files(arguments);
  IconMap map;
  const int result = plugin->GetFileStatusIcons(files, map, 0);
  PrintIconMap(context, map);
  PrintResult(context, L"GetFileStatusIcons", result);
}

void StatusIcons(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList files(arguments);
  StatusMap statusMap;
  IconMap iconMap;
  const int result = plugin->GetFileStatusAndIcons(files, statusMap, iconMap, 0);
  PrintStatusMap(context, statusMap);
  FreeStatusMap(statusMap);
  PrintIconMap(context, iconMap);
  PrintResult(context, L"GetFileStatusAndIcons", result);
}

void Menu(ScriptContext& context, const Arguments& arguments) {
  unsigned long long menuType = 0;
  if (arguments.empty() || !ParseNumber(context, arguments[0], menuType)) {
    context.Error(L"usage: menu <type> <file>...");
    return;
  }
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList files(Arguments(arguments.begin() + 1, arguments.end()));
  List<SourceControl::OperationEntry> operations;
  const int result = plugin->GetOperationList(static_cast<unsigned int>(menuType), files, operations);
  for (const auto& entry : operations.Items()) {
    const wchar_t* name = plugin->GetOperationName(entry.id);
    context.Print(L"menu", std::to_wstring(entry.id) + L" " + (name == nullptr ? L"(null)" : name) +
                               (entry.enabled ? L" on" : L" off"));
  }
  PrintResult(context, L"GetOperationList", result);
}

void Availability(ScriptContext& context, const Arguments& arguments) {
  unsigned long long id = 0;
  if (arguments.empty() || !ParseNumber(context, arguments[0], id)) {
    context.Error(L"usage: availability <operation id> <file>...");
    return;
  }
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  const Arguments names(arguments.begin() + 1, arguments.end());
  StringList files(names);
  List<bool> allowed;
  const int result = plugin->GetOperationAvailability(static_cast<unsigned int>(id), files, allowed);
  PrintBooleans(context, L"allowed", names, allowed);
  PrintResult(context, L"GetOperationAvailability", result);
}

void Missing(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList directories(arguments);
  StringList missing;
  const int result = plugin->GetMissingFiles(directories, missing);
  for (const auto& path : missing.Values()) {
    context.Print(L"missing", path);
  }
  PrintResult(context, L"GetMissingFiles", result);
}

void Changed(ScriptContext& context, const Arguments&) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList files;
  StatusMap map;
  const int result = plugin->GetChangedFiles(0, nullptr, files, map);
  for (const auto& path : files.Values()) {
    context.Print(L"changed", path);
  }
  PrintStatusMap(context, map);
  FreeStatusMap(map);
  PrintResult(context, L"GetChangedFiles", result);
}

void Controlled(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  StringList files(arguments);
  List<bool> controlled;
  const int result = plugin->GetControlledStates(files, controlled);
  PrintBooleans(context, L"controlled", arguments, controlled);
  PrintResult(context, L"GetControlledStates", result);
}

const CommandRegistrar registrars[] = {
    {L"status", L"<file>... - GetFileStatus: each status entry and the result", Status},
    {L"icons", L"<file>... - GetFileStatusIcons: each icon entry and the result", Icons},
    {L"status-icons", L"<file>... - GetFileStatusAndIcons: both maps and the result", StatusIcons},
    {L"menu", L"<type> <file>... - GetOperationList: each menu entry and the result", Menu},
    {L"availability", L"<operation id> <file>... - GetOperationAvailability: one answer per file",
     Availability},
    {L"missing", L"<directory>... - GetMissingFiles: each missing file and the result", Missing},
    {L"changed", L"- GetChangedFiles: each changed file, its status entry and the result", Changed},
    {L"controlled", L"<file>... - GetControlledStates: one answer per file and the result", Controlled},
};

} // namespace

} // namespace hostsim

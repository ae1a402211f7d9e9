// Script commands for the status, menu and whole-project slots: each prints the entries the plug-in
// put into the host's maps and lists, then the slot's result. The host owns the texts it receives, so
// they are freed here once printed.
#include "FileView.h"
#include "HostOs.h"
#include "Script.h"
#include "StandInContainers.h"
#include "platform/system_string.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace hostsim {

namespace {

using SourceControl = AK::Wwise::ISourceControl;
using StatusMap = Map<SourceControl::StatusEntry>;
using IconMap = Map<SourceControl::IconEntry>;

// The resource ids of the plug-in's status icons, as the host would know them from its resources.
constexpr std::array<int, 6> StatusIconIds{2005, 2007, 2008, 2009, 2011, 2014};

// Null becomes the visible text "(null)" so that the output tells it apart from an empty string,
// which stays empty.
std::wstring SystemText(BSTR text) {
  return text == nullptr ? L"(null)" : std::wstring(SystemStringView(text));
}

void PrintResult(ScriptContext& context, const wchar_t* slot, int result) {
  context.Detail(L"result", std::wstring(slot) + L" " + ResultText(context, result));
}

// For file a.txt with status "normal" and an empty owner this gives "a.txt | normal" in plain
// words and "a.txt | normal | " otherwise. A null owner is not empty once SystemText has turned it
// into "(null)", so it is printed in both modes.
void PrintStatus(ScriptContext& context, const std::wstring& file, const SourceControl::StatusEntry& entry) {
  const std::wstring owner = SystemText(entry.owner);
  // In plain words a file without an owner ends at its status, not at a separator.
  context.Print(L"status", file + L" | " + SystemText(entry.status) +
                               (context.plainWords && owner.empty() ? L"" : L" | " + owner));
}

void PrintStatusMap(ScriptContext& context, const StatusMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    PrintStatus(context, file, entry);
  }
}

// Frees the texts but cannot clear the pointers, as the entries are const. Call it once per map,
// after the last read of a status or owner; the file keys stay usable.
void FreeStatusMap(const StatusMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
  }
}

// Gives "none" for a null handle, "unknown" when no id of StatusIconIds is found, and otherwise
// the id in decimal, such as "2005". IconColour looks up exactly this decimal form.
std::wstring IconName(ScriptContext& context, HICON icon) {
  if (icon == nullptr) {
    return L"none";
  }
  // The exported function is not called here; its pointer serves as an address inside the plug-in.
  // Resource ids are counted per module, so an id such as 2005 means nothing without knowing the
  // module.
  const auto* addressInPlugin = reinterpret_cast<const void*>(context.library->GetIdListExport());
  const int id = SharedIconResourceId(icon, addressInPlugin, StatusIconIds);
  return id == 0 ? L"unknown" : std::to_wstring(id);
}

// Prints and frees in the same pass, unlike the separate pair for the status map, so the tooltips
// are gone when it returns. Table needs them for its cells and therefore walks its icon map
// itself. The icon handles are not released.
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
  // The loop runs over the answers, not the files. With two files and three answers the third line
  // reads "(extra) | ..."; with fewer answers than files the remaining files get no line, which
  // shows the mismatch in the output.
  const auto& items = list.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::wstring file = i < files.size() ? files[i] : L"(extra)";
    context.Print(prefix, file + L" | " + (items[i] ? L"true" : L"false"));
  }
}

// The host's time limit of the status slots: `--time-limit <ms>` before the files, else 0.
bool TimeLimitOption(ScriptContext& context, const Arguments& arguments, unsigned int& limit,
                     Arguments& files) {
  // Both outputs are set before the option is looked at, so a line without it leaves with limit 0
  // and all its arguments as files.
  limit = 0;
  files = arguments;
  // The option counts in first place alone; further along the line the same word is taken as a
  // file name.
  if (arguments.empty() || arguments[0] != L"--time-limit") {
    return true;
  }
  unsigned long long value = 0;
  // The size test comes first because it guards arguments[1]. The upper bound keeps the value
  // within 32 bits, so the cast to unsigned int below loses nothing.
  if (arguments.size() < 2 || !ParseNumber(context, arguments[1], value, 0xFFFFFFFFull)) {
    context.Error(L"usage: --time-limit <ms> before the files");
    return false;
  }
  limit = static_cast<unsigned int>(value);
  // Drops the option and its value: "--time-limit 500 a b" leaves limit 500 and the files a and b.
  // "--time-limit 500" alone leaves an empty list, and the slot is still called with it.
  files.erase(files.begin(), files.begin() + 2);
  return true;
}

// Runs a status command's slot call with the object, the files and the time limit, unless the line has
// an error.
template <typename Call>
void WithStatusRequest(ScriptContext& context, const Arguments& arguments, Call&& call) {
  auto* plugin = context.RequirePlugin();
  unsigned int limit = 0;
  Arguments names;
  if (plugin == nullptr || !TimeLimitOption(context, arguments, limit, names)) {
    return;
  }
  // The list lives until the callback returns, so the callback has to finish its printing and
  // freeing before then and keep no reference to it.
  StringList files(names);
  call(*plugin, files, limit);
}

void Status(ScriptContext& context, const Arguments& arguments) {
  WithStatusRequest(context, arguments, [&](SourceControl& plugin, StringList& files, unsigned int limit) {
    StatusMap map;
    // The result is not tested before the map is read: entries that the plug-in filled in before
    // failing are still printed, and their texts still freed.
    const int result = plugin.GetFileStatus(files, map, limit);
    PrintStatusMap(context, map);
    FreeStatusMap(map);
    PrintResult(context, L"GetFileStatus", result);
  });
}

void Icons(ScriptContext& context, const Arguments& arguments) {
  WithStatusRequest(context, arguments, [&](SourceControl& plugin, StringList& files, unsigned int limit) {
    IconMap map;
    const int result = plugin.GetFileStatusIcons(files, map, limit);
    // No separate freeing step follows, since PrintIconMap has already freed the tooltips; a
    // second one would free them twice.
    PrintIconMap(context, map);
    PrintResult(context, L"GetFileStatusIcons", result);
  });
}

void StatusIcons(ScriptContext& context, const Arguments& arguments) {
  WithStatusRequest(context, arguments, [&](SourceControl& plugin, StringList& files, unsigned int limit) {
    StatusMap statusMap;
    IconMap iconMap;
    // One slot call fills both maps. The status map needs its own freeing call, while the icon map
    // is freed as it is printed.
    const int result = plugin.GetFileStatusAndIcons(files, statusMap, iconMap, limit);
    PrintStatusMap(context, statusMap);
    FreeStatusMap(statusMap);
    PrintIconMap(context, iconMap);
    PrintResult(context, L"GetFileStatusAndIcons", result);
  });
}

// The menu of a script line `<command> <type> <file>...`, each entry with its name; false after an error.
struct NamedEntry {
  // The name is a copy, so an entry does not depend on how long the plug-in keeps the text that
  // GetOperationName returned.
  unsigned int id;
  std::wstring name;
  bool enabled;
};

// The command word serves the usage message alone, which lets menu and context-menu share this
// function. The result is written just when the slot is called, so callers give it a starting
// value and must not use it after false.
bool RequestMenu(ScriptContext& context, const Arguments& arguments, const wchar_t* command,
                 std::vector<NamedEntry>& entries, int& result) {
  unsigned long long menuType = 0;
  if (arguments.empty() || !ParseNumber(context, arguments[0], menuType, 0xFFFFFFFFull)) {
    context.Error(L"usage: " + std::wstring(command) + L" <type> <file>...");
    return false;
  }
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return false;
  }
  // Skipping the first argument is valid because an empty line has already been turned away above.
  // A type without files gives an empty list, which still goes to the plug-in.
  StringList files(Arguments(arguments.begin() + 1, arguments.end()));
  List<SourceControl::OperationEntry> operations;
  result = plugin->GetOperationList(static_cast<unsigned int>(menuType), files, operations);
  for (const auto& entry : operations.Items()) {
    // The operation list carries ids without names, so each name takes a second call to the
    // plug-in. A null name is kept as "(null)" and the entry still appears.
    const wchar_t* name = plugin->GetOperationName(entry.id);
    entries.push_back({entry.id, name == nullptr ? L"(null)" : name, entry.enabled});
  }
  return true;
}

void Menu(ScriptContext& context, const Arguments& arguments) {
  std::vector<NamedEntry> entries;
  int result = 0;
  if (!RequestMenu(context, arguments, L"menu", entries, result)) {
    return;
  }
  for (const auto& entry : entries) {
    // An enabled entry with id 1 and the name "Check in" prints as "1 Check in on". The entries
    // keep the order in which the plug-in listed them.
    context.Print(L"menu",
                  std::to_wstring(entry.id) + L" " + entry.name + (entry.enabled ? L" on" : L" off"));
  }
  PrintResult(context, L"GetOperationList", result);
}

void Availability(ScriptContext& context, const Arguments& arguments) {
  unsigned long long id = 0;
  // The operation is given as a number here; the names that the perform command accepts are not
  // looked up.
  if (arguments.empty() || !ParseNumber(context, arguments[0], id, 0xFFFFFFFFull)) {
    context.Error(L"usage: availability <operation id> <file>...");
    return;
  }
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  // The names are kept beside the StringList because PrintBooleans pairs each answer with the file
  // at the same position.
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
  // One list goes in and a second one comes back, filled by the plug-in. Without arguments the
  // first is empty rather than null, unlike in the changed command.
  StringList directories(arguments);
  StringList missing;
  const int result = plugin->GetMissingFiles(directories, missing);
  for (const auto& path : missing.Values()) {
    context.Print(L"missing", path);
  }
  PrintResult(context, L"GetMissingFiles", result);
}

// changed [--filter <n>] [<directory>...]: the host's filter and directories, which the plug-in does
// not read; without directories the list is null.
void Changed(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  unsigned long long filter = 0;
  // Index of the first directory: 0 without a filter, 2 after "--filter 3". "--filter 3" alone has
  // two arguments, which is not more than 2, so the directory list stays unset and null is passed.
  std::size_t first = 0;
  if (!arguments.empty() && arguments[0] == L"--filter") {
    if (arguments.size() < 2 || !ParseNumber(context, arguments[1], filter, 0xFFFFFFFFull)) {
      context.Error(L"usage: changed [--filter <n>] [<directory>...]");
      return;
    }
    first = 2;
  }
  // Declared outside the condition because the slot receives a pointer to the list inside it,
  // which has to stay valid during the call.
  std::optional<StringList> directories;
  if (arguments.size() > first) {
    directories.emplace(Arguments(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end()));
  }
  StringList files;
  StatusMap map;
  const int result = plugin->GetChangedFiles(static_cast<unsigned int>(filter),
                                             directories ? &*directories : nullptr, files, map);
  // The file list and the status map are printed independently, so a file present in one but not
  // in the other still shows up.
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
  // The script's own arguments are the requested files here, as this command has no options, so
  // positions match directly.
  PrintBooleans(context, L"controlled", arguments, controlled);
  PrintResult(context, L"GetControlledStates", result);
}

// Two steps, because the word has to be made a string before the L is pasted on:
// TRELLIC_WIDE_TEXT(2005) becomes TRELLIC_WIDE("2005") and then L"2005". With # and ## in a single
// macro the order of the two would be unspecified.
#define TRELLIC_WIDE(text) L##text
#define TRELLIC_WIDE_TEXT(word) TRELLIC_WIDE(#word)

// The colour that each status icon shows, by resource id (tools/icon-gen draws them from the same list).
std::wstring IconColour(const std::wstring& id) {
  // Built once, on the first call, with one pair per line of the included list. The keys are the
  // ids as text and must match the decimal text from IconName.
  static const std::map<std::wstring, std::wstring> colours{
#define TRELLIC_STATUS_ICON(name, resourceId, colourWord, red, green, blue)                                  \
  {TRELLIC_WIDE_TEXT(resourceId), TRELLIC_WIDE_TEXT(colourWord)},
#include "resources/StatusIconList.inc"
#undef TRELLIC_STATUS_ICON
  };
  const auto found = colours.find(id);
  // Text without a colour comes back unchanged, so "unknown" and an id missing from the list
  // remain readable in the table.
  return found == colours.end() ? id : found->second;
}

// Cells padded to the widest of their column, the last column left as it is.
void PrintTable(ScriptContext& context, const wchar_t* prefix,
                const std::vector<std::vector<std::wstring>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length. The list of widths grows to the longest row and never shrinks,
    // with new columns starting at width 0.
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const auto& row : rows) {
    std::wstring line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      line += row[column];
      if (column + 1 < row.size()) {
        // The subtraction cannot wrap around, since the width is the maximum over this very
        // column. In a column 6 wide, a cell of 2 characters gets 6 - 2 + 2 = 6 spaces, so the
        // next column starts 8 characters further on.
        line += std::wstring(widths[column] - row[column].size() + 2, L' ');
      }
    }
    // When the last cells are empty, the padding of the cells before them would end the line; it
    // is cut off here. A row of empty cells prints as an empty line.
    while (!line.empty() && line.back() == L' ') {
      line.pop_back();
    }
    context.Print(prefix, line);
  }
}

// table [--root <folder>] <file>...: the host's file view, one row
// per requested file, paths shown below the root.
void Table(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  std::wstring root;
  std::wstring picture;
  Arguments names = arguments;
  // Takes the two options in either order, the last one winning if repeated, and stops at the
  // first other word. An option placed after a file name is therefore treated as a file.
  while (!names.empty() && (names[0] == L"--root" || names[0] == L"--picture")) {
    if (names.size() < 2) {
      context.Error(L"usage: table [--root <folder>] [--picture <file.png|.bmp>|<name>] <file>...");
      return;
    }
    (names[0] == L"--root" ? root : picture) = names[1];
    names.erase(names.begin(), names.begin() + 2);
  }
  // The file view's columns come from GetFileStatus, which also refreshes the lock owners; the
  // overlay icons from GetFileStatusIcons.
  StringList files(names);
  StatusMap statusMap;
  IconMap iconMap;
  const int statusResult = plugin->GetFileStatus(files, statusMap, 0);
  const int iconResult = plugin->GetFileStatusIcons(files, iconMap, 0);
  // The headings are an ordinary row, so they count towards the column widths and are padded like
  // the rest.
  std::vector<std::vector<std::wstring>> rows{{L"File", L"Status", L"Owner", L"Icon", L"Tooltip"}};
  std::vector<FileViewRow> view;
  for (const auto& name : names) {
    std::wstring shown = name;
    // At least one character must remain after the root and its separator. With root "C:\proj" (7
    // characters) the name "C:\proj\a.wwu" is cut from index 8 and shows as "a.wwu". The
    // comparison is case-sensitive, and a name that does not match is shown in full.
    if (!root.empty() && name.size() > root.size() + 1 && name.compare(0, root.size(), root) == 0) {
      shown = name.substr(root.size() + 1);
    }
    // A "-" means that the plug-in gave no entry for the file. That differs from an entry with a
    // null icon, which shows "none" below.
    std::vector<std::wstring> row{shown, L"-", L"", L"-", L""};
    for (const auto& [file, entry] : statusMap.Entries()) {
      // The lookup needs the map's key to equal the requested name exactly, so it uses the full
      // name and not the shortened one.
      if (file == name) {
        row[1] = SystemText(entry.status);
        // A null owner becomes an empty cell here, whereas the status command prints it as
        // "(null)".
        row[2] = entry.owner == nullptr ? L"" : SystemText(entry.owner);
      }
    }
    HICON icon = nullptr;
    for (const auto& [file, entry] : iconMap.Entries()) {
      if (file == name) {
        row[3] = entry.icon == nullptr ? L"none" : IconColour(IconName(context, entry.icon));
        row[4] = entry.tooltip == nullptr ? L"" : SystemText(entry.tooltip);
        icon = entry.icon;
      }
    }
    // The picture shows an empty status where the table has "-". This has to come before the row
    // is moved into rows, as the move leaves its cells unusable.
    view.push_back({row[0], row[1] == L"-" ? L"" : row[1], row[2], icon});
    rows.push_back(std::move(row));
  }
  // Freeing can wait no longer than this and come no earlier: the loop above reads the maps again
  // for each name, while the table cells hold their own copies. The icon handles in the view are
  // still needed for the picture.
  FreeStatusMap(statusMap);
  for (const auto& [file, entry] : iconMap.Entries()) {
    FreeSystemString(entry.tooltip);
  }
  PrintTable(context, L"table", rows);
  PrintResult(context, L"GetFileStatus", statusResult);
  PrintResult(context, L"GetFileStatusIcons", iconResult);
  // A bare name is a picture of the run's series, taken only while the run takes pictures.
  if (picture.find_first_of(L"/\\") == std::wstring::npos && !picture.empty()) {
    // A bare name such as "overview" is turned into a path here, while "out/overview.png" contains
    // a slash and is used as given.
    picture = NextScriptPicturePath(context, picture);
  }
  // Covers two cases: no --picture was given, or the bare name yielded no path because the run
  // takes no pictures. Neither is an error.
  if (picture.empty()) {
    return;
  }
  std::wstring error;
  // By now the table and both results are printed, so a failed picture adds an error without
  // losing them.
  if (!SaveFileViewPicture(L"Project Explorer", view, picture, error)) {
    context.Error(error);
    return;
  }
  context.Print(L"picture", picture);
}

// context-menu <type> <file>...: the menu as the user sees it, each entry enabled or greyed out.
void ContextMenu(ScriptContext& context, const Arguments& arguments) {
  std::vector<NamedEntry> entries;
  int result = 0;
  if (!RequestMenu(context, arguments, L"context-menu", entries, result)) {
    return;
  }
  std::vector<std::vector<std::wstring>> rows;
  rows.reserve(entries.size());
  for (const auto& entry : entries) {
    // There is no heading row, so the widths come from the names alone: beside "History", "Diff"
    // gets 7 - 4 + 2 = 5 spaces and the states line up.
    rows.push_back({entry.name, entry.enabled ? L"enabled" : L"disabled (greyed out)"});
  }
  PrintTable(context, L"menu", rows);
  PrintResult(context, L"GetOperationList", result);
}

// The handlers are local to this source file, so a new command is reachable only through a row
// here. The help text repeats the argument order that each handler parses, so change the two
// together.
const CommandRegistrar registrars[] = {
    {L"status", L"[--time-limit <ms>] <file>... - GetFileStatus: each status entry and the result", Status},
    {L"icons", L"[--time-limit <ms>] <file>... - GetFileStatusIcons: each icon entry and the result", Icons},
    {L"status-icons", L"[--time-limit <ms>] <file>... - GetFileStatusAndIcons: both maps and the result",
     StatusIcons},
    {L"menu", L"<type> <file>... - GetOperationList: each menu entry and the result", Menu},
    {L"availability", L"<operation id> <file>... - GetOperationAvailability: one answer per file",
     Availability},
    {L"missing", L"<directory>... - GetMissingFiles: each missing file and the result", Missing},
    {L"changed",
     L"[--filter <n>] [<directory>...] - GetChangedFiles: each changed file, its status entry and the result",
     Changed},
    {L"table",
     L"[--root <folder>] [--picture <file.png|.bmp>|<name>] <file>... - GetFileStatus and GetFileStatusIcons "
     L"as an aligned "
     L"table: status, owner, icon colour, tooltip; with --picture also as the authoring tool's list window, "
     L"pictured (Windows build)",
     Table},
    {L"context-menu", L"<type> <file>... - GetOperationList as the user sees the menu: enabled or greyed out",
     ContextMenu},
    {L"controlled", L"<file>... - GetControlledStates: one answer per file and the result", Controlled},
};

} // namespace

} // namespace hostsim

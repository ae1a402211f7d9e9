// What the user waits for on a real project in a changed workspace: each whole-project request of the
// host and the right-click on two files, through the object and the host stand-in (end to end), beside
// the client alone answering the same commands through a running shell, and the plug-in's share of the
// wait, (end to end - client) / end to end; then, from the same call, the object's own client's time as it
// measured it, the host stand-in's maps, and the plug-in's own share without either; all of a size
// measured in turn in one loop.
//
// The workspace is made by tools/sample-project and the simulated client's own commands: N files, of
// which 1% private, 2% changed on disk, 1% checked out, 50 in 100,000 locked by the teammate and 91 in
// 100,000 deleted on disk. Making it under wine takes many minutes, so the Windows build takes the
// workspaces that the native build made and kept (`--make`, then `--workspaces`).
//
// Arguments: [--sizes=10000,100000] [--rounds=<n>] [--make <folder> | --workspaces <folder>]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BareClient.h"
#include "Bench.h"
#include "BenchPaths.h"
#include "HostOs.h"
#include "HostUtilities.h"
#include "Output.h"
#include "SampleProject.h"
#include "ShellCommands.h"
#include "StandInContainers.h"
#include "platform/clock.h"
#include "platform/path_style.h"
#include "platform/system_string.h"
#include "platform/text.h"
#include "plugin/TrellicSourceControl.h"

namespace {

namespace fs = std::filesystem;
using SourceControl = AK::Wwise::ISourceControl;
using StatusMap = hostsim::Map<SourceControl::StatusEntry>;
using IconMap = hostsim::Map<SourceControl::IconEntry>;
using Reads = bench::BareClient::Reads;

// The right-click: two files of this folder, and one file each of it and its sibling.
constexpr const char* MenuFolder = "Originals/SFX/Footsteps/Group 001";
constexpr const char* SiblingFolder = "Originals/SFX/Footsteps/Group 002";
// A command whose answer is one line, so that its time is what every command costs the client.
constexpr const char* LeastCommand = "status --cset";
// A menu type that offers the whole menu.
constexpr unsigned int MenuType = 0;
// The wait's goal: the plug-in's own share of the status of every file at 100,000 files, the host's
// map apart.
constexpr std::size_t GoalFiles = 100000;
constexpr bench::Limit ShareGoal{"goal", 0.05};

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

bool Windows() {
  return platform::PathSeparator == L'\\';
}

std::wstring SimPath() {
  std::wstring path = benchpaths::BinDir() + std::wstring(platform::PathSeparatorText) + L"trc-sim";
  return Windows() ? path + L".exe" : path;
}

// `relative` (`/`-separated) below `root`, in the platform's form.
std::string Native(const std::string& root, const std::string& relative) {
  std::string path = root;
  path += static_cast<char>(platform::PathSeparator);
  for (const char c : relative) {
    path += c == '/' ? static_cast<char>(platform::PathSeparator) : c;
  }
  return path;
}

fs::path FileSystemPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// --- the changed workspace ---

// One in `every` of the files, from `offset` on.
bool Picked(std::size_t index, std::size_t every, std::size_t offset) {
  return index % every == offset % every;
}

// The state each controlled file is given, by its place in the plan: the sets do not overlap.
enum class Change { None, Changed, CheckedOut, Deleted, Locked };

struct Plan {
  std::size_t files = 0;      // in all, as the host lists them
  std::size_t controlled = 0; // of them checked in; the rest are private
  std::size_t locks = 0;      // sounds locked by the teammate
  std::size_t deleted = 0;    // controlled files deleted on disk
  sampleproject::Options options;
};

Plan PlanFor(std::size_t files, const std::string& root) {
  Plan plan;
  plan.files = files;
  plan.controlled = files - files / 100;
  plan.locks = std::max<std::size_t>(1, files * 50 / 100000);
  plan.deleted = std::max<std::size_t>(1, files * 91 / 100000);
  plan.options.root = root;
  plan.options.files = plan.controlled;
  return plan;
}

// What happens to each controlled file: 2% changed, 1% checked out, then the deleted and the locked
// spread evenly over the rest (a locked one is a sound, whose pattern is lockable).
std::vector<Change> ChangesOf(const Plan& plan, const std::vector<std::string>& controlled) {
  std::vector<Change> changes(controlled.size(), Change::None);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes[i] = Picked(i, 50, 7) ? Change::Changed : Picked(i, 100, 31) ? Change::CheckedOut : Change::None;
  }
  const auto spread = [&](std::size_t count, std::size_t offset, Change change, auto&& fits) {
    const std::size_t every = changes.size() / count;
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t i = k * every + offset % every;
      while (i < changes.size() && (changes[i] != Change::None || !fits(controlled[i]))) {
        ++i;
      }
      Require(i < changes.size(), "room for the planned changes");
      changes[i] = change;
    }
  };
  spread(plan.deleted, 13, Change::Deleted, [](const std::string&) { return true; });
  spread(plan.locks, 17, Change::Locked,
         [](const std::string& relative) { return relative.ends_with(".wav"); });
  return changes;
}

// The private files: new takes beside the controlled ones, spread over the folders.
std::vector<std::string> PrivateFiles(const Plan& plan, const std::vector<std::string>& controlled) {
  std::vector<std::string> files;
  const std::size_t count = plan.files - plan.controlled;
  const std::size_t every = std::max<std::size_t>(1, controlled.size() / std::max<std::size_t>(1, count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& beside = controlled[(i * every) % controlled.size()];
    const std::size_t slash = beside.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : beside.substr(0, slash + 1);
    files.push_back(folder + "new take " + std::to_string(i) + ".wav");
  }
  return files;
}

struct Workspace {
  Plan plan;
  sampleproject::Layout layout;
  std::vector<Change> changes;            // of each controlled file, in the layout's order
  std::vector<std::string> relativePaths; // every file the host lists, from the project folder: the
                                          // controlled ones in the layout's order, then the private ones
};

// The layout that sample-project makes below `root` (the same options give the same names).
sampleproject::Layout LayoutOf(const Plan& plan) {
  sampleproject::Layout layout;
  const std::string& root = plan.options.root;
  layout.repository = Native(root, "server");
  layout.workspace = Native(root, plan.options.user);
  layout.teammateWorkspace = Native(root, plan.options.teammate);
  layout.project = Native(layout.workspace, plan.options.name);
  layout.relativePaths = sampleproject::PlanFiles(plan.options);
  return layout;
}

void Client(const std::string& cwd, const std::string& line, const char* what) {
  trcsim::Context context;
  context.cwd = cwd;
  trcsim::CollectingSink sink;
  const int code = trcsim::RunCommandLine(context, line, sink).code;
  Require(code == 0, sink.lines().empty() ? what : sink.lines().back().c_str());
}

void Setup(const std::vector<std::string>& arguments, const char* what) {
  trcsim::Context context;
  trcsim::CollectingSink sink;
  Require(trcsim::RunSetup(context, arguments, sink) == 0,
          sink.lines().empty() ? what : sink.lines().back().c_str());
}

std::string Quoted(const std::string& path) {
  return " \"" + path + "\"";
}

// Changes the project that sample-project made as a day's work would have, through the client's own
// commands where the client is involved.
void MakeChanges(const Workspace& workspace) {
  const Plan& plan = workspace.plan;
  const sampleproject::Layout& layout = workspace.layout;
  std::string checkout = "checkout";
  std::string lock = "checkout";
  for (std::size_t i = 0; i < layout.relativePaths.size(); ++i) {
    const std::string& relative = layout.relativePaths[i];
    const std::string path = Native(layout.project, relative);
    switch (workspace.changes[i]) {
    case Change::None:
      break;
    case Change::Changed: {
      // A sound gets new samples of the same length; any other file a line more.
      std::ofstream out(FileSystemPath(path),
                        std::ios::binary | (relative.ends_with(".wav") ? std::ios::trunc : std::ios::app));
      if (relative.ends_with(".wav")) {
        const std::vector<std::uint8_t> wav = sampleproject::TinyWav(static_cast<std::uint32_t>(1000000 + i));
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      } else {
        out << "\n";
      }
      break;
    }
    case Change::CheckedOut:
      checkout += Quoted(path);
      break;
    case Change::Deleted: {
      std::error_code code;
      fs::remove(FileSystemPath(path), code);
      break;
    }
    case Change::Locked:
      lock += Quoted(Native(Native(layout.teammateWorkspace, plan.options.name), relative));
      break;
    }
  }
  for (std::size_t i = layout.relativePaths.size(); i < workspace.relativePaths.size(); ++i) {
    const std::vector<std::uint8_t> wav = sampleproject::TinyWav(static_cast<std::uint32_t>(2000000 + i));
    std::ofstream(FileSystemPath(Native(layout.project, workspace.relativePaths[i])), std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  // The teammate's checkouts lock their sounds; the user's own checkouts are made with no lockable
  // pattern in force, so that the locks are the teammate's alone.
  Client(layout.teammateWorkspace, lock, "the teammate's checkout");
  const std::string unlocker = Native(plan.options.root, "lockable-setting");
  Setup({"workspace", "create", unlocker, layout.repository, "--lockable="}, "no lockable pattern");
  Client(layout.workspace, checkout, "the user's checkout");
  Setup({"workspace", "create", unlocker + "2", layout.repository, "--lockable=*.wav;*.wwu"},
        "the lockable patterns again");
  std::error_code code;
  fs::remove_all(FileSystemPath(unlocker), code);
  fs::remove_all(FileSystemPath(unlocker + "2"), code);
}

Workspace WorkspaceOf(std::size_t files, const std::string& root) {
  Workspace workspace;
  workspace.plan = PlanFor(files, root);
  workspace.layout = LayoutOf(workspace.plan);
  workspace.changes = ChangesOf(workspace.plan, workspace.layout.relativePaths);
  workspace.relativePaths = workspace.layout.relativePaths;
  for (std::string& file : PrivateFiles(workspace.plan, workspace.layout.relativePaths)) {
    workspace.relativePaths.push_back(std::move(file));
  }
  return workspace;
}

Workspace Make(std::size_t files, const std::string& root) {
  Workspace workspace = WorkspaceOf(files, root);
  sampleproject::Layout made;
  std::string error;
  Require(sampleproject::Generate(workspace.plan.options, made, error), error.c_str());
  Require(made.project == workspace.layout.project && made.relativePaths == workspace.layout.relativePaths,
          "the layout as planned");
  MakeChanges(workspace);
  return workspace;
}

// --- the requests ---

void FreeEntries(const StatusMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
  }
}

void FreeEntries(const IconMap& map) {
  for (const auto& [file, entry] : map.Entries()) {
    FreeSystemString(entry.tooltip);
  }
}

// The command lines that the object's client received since the last look.
class Transcript {
public:
  explicit Transcript(std::wstring path) : path_(std::move(path)) {}
  [[nodiscard]] const std::wstring& path() const { return path_; }
  std::vector<std::string> Next() {
    std::ifstream stream(FileSystemPath(platform::ToUtf8(path_)), std::ios::binary);
    stream.seekg(static_cast<std::streamoff>(read_));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(stream, line)) {
      read_ += line.size() + 1;
      lines.push_back(line);
    }
    return lines;
  }

private:
  std::wstring path_;
  std::size_t read_ = 0;
};

// A command as a reader sees it: its words before the options, and the path it names (its last value,
// quoted when it holds a blank), below the project.
std::string Brief(const std::string& line, const std::string& project) {
  std::string words = line.substr(0, line.find(" --"));
  std::string path;
  if (line.ends_with('"') && line.size() > 1) {
    const std::size_t open = line.rfind('"', line.size() - 2);
    path = line.substr(open + 1, line.size() - open - 2);
  } else {
    path = line.substr(line.rfind(' ') + 1);
  }
  if (path == project) {
    return words + " of the project folder";
  }
  if (!path.starts_with(project + static_cast<char>(platform::PathSeparator))) {
    return words;
  }
  path = path.substr(project.size() + 1);
  std::replace(path.begin(), path.end(), static_cast<char>(platform::PathSeparator), '/');
  return words + " of " + path;
}

// The host stand-in's maps that a request fills, measured on their own.
enum class HostMaps { None, Status, Icons, StatusAndIcons };

struct Request {
  Request(std::string what, HostMaps filled, std::function<double()> body)
      : name(std::move(what)), maps(filled), call(std::move(body)) {}
  std::string name;
  HostMaps maps;
  std::function<double()> call; // the duration of the call alone
  std::vector<double> endToEnd;
  std::vector<double> client;
  std::vector<double> clientOwn; // what the object's own client spent on the same commands, as it measured it
  std::vector<std::string> sent; // the last round's commands
};

// What the host stand-in's own maps cost for as many entries, without any text: part of the status
// requests' end to end. A careful host sizes its maps for the files it asks about before it calls.
double FillHostMaps(const std::vector<std::wstring>& paths, HostMaps maps) {
  const bool status = maps == HostMaps::Status || maps == HostMaps::StatusAndIcons;
  const bool icons = maps == HostMaps::Icons || maps == HostMaps::StatusAndIcons;
  StatusMap statusMap;
  IconMap iconMap;
  statusMap.Reserve(status ? paths.size() : 0);
  iconMap.Reserve(icons ? paths.size() : 0);
  return bench::Timed([&] {
    for (const auto& path : paths) {
      if (icons) {
        iconMap.SetAt(path.c_str(), SourceControl::IconEntry{nullptr, nullptr});
      }
      if (status) {
        statusMap.SetAt(path.c_str(), SourceControl::StatusEntry{nullptr, nullptr});
      }
    }
  });
}

std::string Folder(const std::string& relative) {
  return relative.substr(0, relative.rfind('/'));
}

// Two files of MenuFolder, and one file each of it and SiblingFolder.
void MenuFiles(const Workspace& workspace, std::vector<std::wstring>& oneFolder,
               std::vector<std::wstring>& siblings) {
  for (const std::string& relative : workspace.layout.relativePaths) {
    const std::wstring path = platform::FromUtf8(Native(workspace.layout.project, relative));
    if (Folder(relative) == MenuFolder && oneFolder.size() < 2) {
      oneFolder.push_back(path);
      if (siblings.empty()) {
        siblings.push_back(path);
      }
    }
    if (Folder(relative) == SiblingFolder && siblings.size() == 1) {
      siblings.push_back(path);
    }
  }
  Require(oneFolder.size() == 2 && siblings.size() == 2, "the right-click's files");
}

std::size_t FilesBelow(const Workspace& workspace, const std::string& folder) {
  return static_cast<std::size_t>(
      std::count_if(workspace.relativePaths.begin(), workspace.relativePaths.end(),
                    [&](const std::string& relative) { return relative.starts_with(folder + "/"); }));
}

void Run(const Workspace& workspace, int rounds) {
  const Plan& plan = workspace.plan;
  const sampleproject::Layout& layout = workspace.layout;
  const std::wstring project = platform::FromUtf8(layout.project);
  const std::wstring ws = platform::FromUtf8(layout.workspace);
  std::vector<std::wstring> files;
  files.reserve(workspace.relativePaths.size());
  for (const std::string& relative : workspace.relativePaths) {
    files.push_back(platform::FromUtf8(Native(layout.project, relative)));
  }
  std::vector<std::wstring> oneFolder;
  std::vector<std::wstring> siblings;
  MenuFiles(workspace, oneFolder, siblings);

  // Each client writes down the commands it receives: the object's say what the client alone is asked.
  const std::wstring folder = platform::FromUtf8(plan.options.root);
  Transcript sent(folder + platform::PathSeparator + L"object-commands.txt");
  const std::wstring replayed = folder + platform::PathSeparator + L"client-commands.txt";
  std::error_code code;
  Transcript spent(folder + platform::PathSeparator + L"object-times.txt");
  fs::remove(FileSystemPath(platform::ToUtf8(sent.path())), code);
  fs::remove(FileSystemPath(platform::ToUtf8(spent.path())), code);
  fs::remove(FileSystemPath(platform::ToUtf8(replayed)), code);
  hostsim::SetEnvironmentValue(L"TRCSIM_TRANSCRIPT", std::wstring_view(replayed));
  bench::BareClient client(SimPath(), ws);
  hostsim::SetEnvironmentValue(L"TRCSIM_TRANSCRIPT", std::wstring_view(sent.path()));
  hostsim::SetEnvironmentValue(L"TRCSIM_TIMES", std::wstring_view(spent.path()));
  hostsim::HostUtilities utilities{[](const std::wstring&) {}};
  utilities.Preferences().SetString(L"Version 1\\Workspace", ws);
  utilities.Preferences().SetString(L"Version 1\\Project", project);
  utilities.Preferences().SetString(L"Version 1\\TrcPath", SimPath());
  TrellicSourceControl object;
  object.Initialize(&utilities);
  hostsim::SetEnvironmentValue(L"TRCSIM_TRANSCRIPT", std::nullopt);
  hostsim::SetEnvironmentValue(L"TRCSIM_TIMES", std::nullopt);
  (void)sent.Next(); // what the start asked
  (void)spent.Next();

  hostsim::StringList all(files);
  hostsim::StringList directories({project});
  hostsim::StringList menuOne(oneFolder);
  hostsim::StringList menuTwo(siblings);
  const std::string count = std::to_string(files.size());
  std::vector<Request> requests;
  requests.emplace_back("GetFileStatus, every file", HostMaps::Status, [&] {
    StatusMap map;
    map.Reserve(files.size());
    const double ns = bench::Timed([&] { Require(object.GetFileStatus(all, map, 0) == 0, "GetFileStatus"); });
    FreeEntries(map);
    return ns;
  });
  requests.emplace_back("GetFileStatusIcons, every file", HostMaps::Icons, [&] {
    IconMap map;
    map.Reserve(files.size());
    const double ns =
        bench::Timed([&] { Require(object.GetFileStatusIcons(all, map, 0) == 0, "GetFileStatusIcons"); });
    FreeEntries(map);
    return ns;
  });
  requests.emplace_back("GetFileStatusAndIcons, every file", HostMaps::StatusAndIcons, [&] {
    StatusMap statusMap;
    IconMap iconMap;
    statusMap.Reserve(files.size());
    iconMap.Reserve(files.size());
    const double ns = bench::Timed([&] {
      Require(object.GetFileStatusAndIcons(all, statusMap, iconMap, 0) == 0, "GetFileStatusAndIcons");
    });
    FreeEntries(statusMap);
    FreeEntries(iconMap);
    return ns;
  });
  requests.emplace_back("GetChangedFiles", HostMaps::None, [&] {
    hostsim::StringList list;
    StatusMap map;
    const double ns =
        bench::Timed([&] { Require(object.GetChangedFiles(0, nullptr, list, map) == 0, "GetChangedFiles"); });
    FreeEntries(map);
    return ns;
  });
  requests.emplace_back("GetMissingFiles, the project folder", HostMaps::None, [&] {
    hostsim::StringList list;
    return bench::Timed([&] { Require(object.GetMissingFiles(directories, list) == 0, "GetMissingFiles"); });
  });
  const auto menu = [&](const hostsim::StringList& selection) {
    return [&object, &selection] {
      hostsim::List<SourceControl::OperationEntry> operations;
      return bench::Timed([&] {
        Require(object.GetOperationList(MenuType, selection, operations) == 0, "GetOperationList");
      });
    };
  };
  const std::string menuFolder = MenuFolder;
  const std::string parent = Folder(menuFolder);
  requests.emplace_back("right-click, two files of one folder", HostMaps::None, menu(menuOne));
  const std::size_t oneFolderClick = requests.size() - 1;
  requests.emplace_back("right-click, two files of sibling folders", HostMaps::None, menu(menuTwo));
  // The host stand-in's maps of each status request, measured in the same rounds.
  std::map<HostMaps, std::vector<double>> maps{
      {HostMaps::Status, {}}, {HostMaps::Icons, {}}, {HostMaps::StatusAndIcons, {}}};

  // A request, right away followed by the client alone answering the commands that it sent (blocking
  // reads, which take the answer the moment it comes and leave the client the processor).
  const auto measure = [&](Request& request, bool counted) {
    const double endToEnd = request.call();
    request.sent = sent.Next();
    double own = 0;
    for (const std::string& microseconds : spent.Next()) {
      own += std::strtod(microseconds.c_str(), nullptr) * 1e3;
    }
    double alone = 0;
    for (const std::string& line : request.sent) {
      alone += bench::Timed([&] { (void)client.Exchange(line, Reads::Blocking); });
    }
    if (counted) {
      request.endToEnd.push_back(endToEnd);
      request.client.push_back(alone);
      request.clientOwn.push_back(own);
    }
  };
  // One status first, not counted: the client's first status after the changes reads again the files
  // whose times it cannot trust yet, and in a workspace made by the other build it reads every file once.
  measure(requests.front(), false);
  // The least that any command costs the client: it reads its workspace and prints one line.
  std::vector<double> leastCommand;
  for (int i = 0; i < rounds; ++i) {
    for (Request& request : requests) {
      measure(request, true);
    }
    leastCommand.push_back(bench::Timed([&] { (void)client.Exchange(LeastCommand, Reads::Blocking); }));
    for (auto& [filled, samples] : maps) {
      samples.push_back(FillHostMaps(files, filled));
    }
  }

  const auto counted = [&](Change change) {
    return std::count(workspace.changes.begin(), workspace.changes.end(), change);
  };
  std::printf("--- %zu files: %zu private, %td changed, %td checked out, %td locked by the teammate, %td "
              "deleted on disk; %d rounds\n",
              files.size(), plan.files - plan.controlled, counted(Change::Changed),
              counted(Change::CheckedOut), counted(Change::Locked), counted(Change::Deleted), rounds);
  std::printf(
      "    the right-click: two files of %s (%zu files), and one each of it and %s (%zu files below %s)\n",
      MenuFolder, FilesBelow(workspace, menuFolder), SiblingFolder, FilesBelow(workspace, parent),
      parent.c_str());
  for (const Request& request : requests) {
    bench::ReportPaired(request.name + ": end to end", request.endToEnd);
    std::string what;
    for (const std::string& line : request.sent) {
      what += (what.empty() ? "" : ", ") + Brief(line, layout.project);
    }
    bench::ReportPaired("  the client alone: " + what, request.client, request.endToEnd);
    bench::ReportShareOf("  the plug-in's share: (end to end - client) / end to end", request.endToEnd,
                         request.client, std::nullopt);
    // The object's own client timed each command from reading its line to flushing its answer, in the
    // same call: what is left of the call is the plug-in's (and the pipe's), without the difference
    // between two runs of the client.
    bench::ReportPaired("  the object's client's own time, as it measured it", request.clientOwn,
                        request.endToEnd);
    std::vector<double> notThePlugins = request.clientOwn;
    std::string without = "its client's own time";
    if (request.maps != HostMaps::None) {
      const char* which = request.maps == HostMaps::Status  ? "status map"
                          : request.maps == HostMaps::Icons ? "icon map"
                                                            : "status and icon maps";
      const std::vector<double>& hostMaps = maps.at(request.maps);
      bench::ReportPaired("  the host stand-in's " + std::string(which) + " (" + count + " entries)",
                          hostMaps, request.endToEnd);
      // What the host does with the entries is the host's.
      for (std::size_t i = 0; i < notThePlugins.size(); ++i) {
        notThePlugins[i] += hostMaps[i];
      }
      without += " - host's map";
    }
    // The goal is on the status of every file, the first request.
    const bool goal = files.size() == GoalFiles && &request == &requests.front();
    bench::ReportShareOf("  the plug-in's own share: (end to end - " + without + ") / end to end",
                         request.endToEnd, notThePlugins, goal ? std::optional(ShareGoal) : std::nullopt);
  }
  bench::ReportPaired(std::string("the client's least command: ") + LeastCommand +
                          ", against the right-click in one folder",
                      leastCommand, requests[oneFolderClick].endToEnd);
  std::printf("--- peak memory %.1f MB\n", static_cast<double>(bench::PeakMemoryBytes()) / 1e6);
  std::fflush(stdout);
  object.Terminate();
}

std::vector<std::size_t> Sizes(const std::string& list) {
  std::vector<std::size_t> sizes;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    sizes.push_back(
        static_cast<std::size_t>(std::strtoull(list.substr(at, comma - at).c_str(), nullptr, 10)));
    at = comma + 1;
  }
  return sizes;
}

std::string SizeFolder(const std::string& root, std::size_t files) {
  return Native(root, std::to_string(files));
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes{10000, 100000};
  int rounds = 0;
  std::string make;
  std::string given;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with("--sizes=")) {
      sizes = Sizes(argument.substr(8));
    } else if (argument.starts_with("--rounds=")) {
      rounds = std::max(1, std::atoi(argument.substr(9).c_str()));
    } else if ((argument == "--make" || argument == "--workspaces") && i + 1 < argc) {
      (argument == "--make" ? make : given) = Utf8Of(fs::absolute(FileSystemPath(argv[++i])));
    } else {
      std::fprintf(stderr, "usage: bench-project [--sizes=10000,100000] [--rounds=<n>] [--make <folder> | "
                           "--workspaces <folder>]\n");
      return 2;
    }
  }
  // The requests and the client beside them are measured in turn; none pays for pages another gave back.
  Require(bench::KeepFreedMemory(), "keep freed memory in the process");
  if (!make.empty()) {
    for (const std::size_t files : sizes) {
      const double ns = bench::Timed([&] { (void)Make(files, SizeFolder(make, files)); });
      bench::ReportOneRun("the changed workspace of " + std::to_string(files) + " files, made", ns);
    }
    std::printf("made in %s; the Windows build takes them with --workspaces\n", make.c_str());
    return 0;
  }
  const std::string temporary = platform::ToUtf8(benchpaths::TempRoot()) +
                                static_cast<char>(platform::PathSeparator) + "project-bench-" +
                                std::to_string(platform::MonotonicMicroseconds() % 1000000);
  for (const std::size_t files : sizes) {
    // Under wine a round of 100,000 files takes about twenty seconds, and the whole run stays under two
    // minutes.
    const int sizeRounds =
        rounds > 0 ? rounds : (files >= 100000 ? (Windows() ? 3 : 15) : (Windows() ? 5 : 31));
    Workspace workspace;
    if (!given.empty()) {
      workspace = WorkspaceOf(files, SizeFolder(given, files));
      Require(fs::exists(
                  FileSystemPath(Native(workspace.layout.project, workspace.layout.relativePaths.front()))),
              "the workspaces made by --make");
      std::printf("=== the changed workspace of %zu files, made before in %s\n", files,
                  workspace.plan.options.root.c_str());
    } else {
      if (Windows()) {
        std::printf("(making the workspace here takes many minutes; the native build makes them in a minute: "
                    "bench-project --make <folder>, then bench-project.exe --workspaces <folder>)\n");
      }
      const double ns = bench::Timed([&] { workspace = Make(files, SizeFolder(temporary, files)); });
      std::printf("=== the changed workspace of %zu files\n", files);
      bench::ReportOneRun("sample-project and the changes, made", ns);
      // Files written in the last two seconds are read again by every status until they are older.
      platform::SleepMilliseconds(2000);
    }
    Run(workspace, sizeRounds);
  }
  std::error_code code;
  fs::remove_all(FileSystemPath(temporary), code);
  return 0;
}

// The source-control object on large projects: the status requests, icons and menus of the host
// through the object, each beside the command layer's own QueryFilesStatus on the same client answer,
// measured in the same run; the client commands each request sent, one line per kind; peak memory.
//
// The simulated client synthesises a status answer of N lines for every status command
// (TRCSIM_SYNTH_STATUS); its workspace is real, with a few files locked by a second workspace, so the
// lock map is not empty. The host's file lists are the paths the client prints.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Bench.h"
#include "BenchPaths.h"
#include "HostOs.h"
#include "HostUtilities.h"
#include "StandInContainers.h"
#include "commands/LockQuery.h"
#include "commands/StatusQuery.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path_style.h"
#include "platform/process.h"
#include "platform/system_string.h"
#include "platform/text.h"
#include "plugin/TrellicSourceControl.h"

namespace {

using SourceControl = AK::Wwise::ISourceControl;
using StatusMap = hostsim::Map<SourceControl::StatusEntry>;
using IconMap = hostsim::Map<SourceControl::IconEntry>;

constexpr int LockedFiles = 50;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return folder + platform::PathSeparatorText + name;
}

std::wstring SimPath() {
  std::wstring path = Join(benchpaths::BinDir(), L"trc-sim");
  return platform::PathSeparator == L'\\' ? path + L".exe" : path;
}

std::wstring Quoted(const std::wstring& value) {
  return L"\"" + value + L"\"";
}

// Runs one setup command of the simulated client to its end; its output.
std::string RunSim(const std::vector<std::wstring>& arguments) {
  std::wstring line = Quoted(SimPath());
  for (const auto& argument : arguments) {
    line += L" " + Quoted(argument);
  }
  platform::ChildProcess child;
  Require(platform::LaunchProcess(line, L"", child).ok, "launch trc-sim");
  (void)child.input.Close();
  std::string output;
  char buffer[4096];
  while (true) {
    std::size_t count = 0;
    if (!child.output.ReadAvailable(buffer, sizeof buffer, count).ok) {
      break;
    }
    output.append(buffer, count);
    if (count == 0) {
      if (!child.process.IsRunning()) {
        break;
      }
      platform::SleepMilliseconds(2);
    }
  }
  return output;
}

std::filesystem::path FileSystemPath(const std::wstring& path) {
  const std::string bytes = platform::ToUtf8(path);
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()));
}

// The client commands in a transcript so far, by kind: the command's first word, or its first two for
// the lock list.
using CommandCounts = std::map<std::string, std::size_t>;

CommandCounts CountCommands(const std::wstring& file) {
  CommandCounts counts;
  std::ifstream stream(FileSystemPath(file), std::ios::binary);
  std::string line;
  while (std::getline(stream, line)) {
    const std::size_t first = line.find(' ');
    std::string kind = line.substr(0, first);
    if (kind == "lock" && first != std::string::npos) {
      kind = line.substr(0, line.find(' ', first + 1));
    }
    ++counts[kind];
  }
  return counts;
}

// One line per kind of command that the object sent since `before`: how many a round.
void ReportCommands(const char* indent, const CommandCounts& before, const CommandCounts& after, int rounds) {
  for (const auto& [kind, count] : after) {
    const auto earlier = before.find(kind);
    const std::size_t sent = count - (earlier == before.end() ? 0 : earlier->second);
    if (sent == 0) {
      continue;
    }
    const std::string name = std::string(indent) + "the object's \"" + kind + "\" commands per round";
    std::printf("%-64s %.2f\n", name.c_str(), static_cast<double>(sent) / rounds);
  }
}

struct World {
  std::wstring folder;
  std::wstring repository;
  std::wstring ws;                  // the object's workspace and project root
  std::wstring ws2;                 // holds the locks
  std::wstring transcript;          // the object's client's commands
  std::wstring referenceTranscript; // the command layer's client's
};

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

std::unique_ptr<ShellSession> StartReferenceSession(const World& world) {
  auto session = std::make_unique<ShellSession>();
  session->Configure({SimPath(), world.ws, L""});
  Require(session->Restart().ok, "start the reference client");
  return session;
}

struct Phase {
  const World& world;
  long long lines;
  std::unique_ptr<ShellSession> reference;
  hostsim::HostUtilities utilities{[](const std::wstring&) {}};
  TrellicSourceControl object;
  std::vector<std::wstring> paths;

  Phase(const World& w, long long n) : world(w), lines(n) {
    hostsim::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::to_wstring(n));
    hostsim::SetEnvironmentValue(L"TRCSIM_TRANSCRIPT", std::wstring_view(world.referenceTranscript));
    reference = StartReferenceSession(world);
    std::vector<StatusFlags> flags;
    Require(QueryChangedItems(*reference, world.ws, paths, flags).ok, "list the synthetic items");
    utilities.Preferences().SetString(L"Version 1\\Workspace", world.ws);
    utilities.Preferences().SetString(L"Version 1\\Project", world.ws);
    utilities.Preferences().SetString(L"Version 1\\TrcPath", SimPath());
    hostsim::SetEnvironmentValue(L"TRCSIM_TRANSCRIPT", std::wstring_view(world.transcript));
    object.Initialize(&utilities);
  }
  ~Phase() { object.Terminate(); }

  CommandCounts Commands() const { return CountCommands(world.transcript); }

  // One status command of the project root for `files` through the command layer alone.
  double Query(const std::vector<std::wstring>& files) {
    std::vector<StatusFlags> values;
    return bench::Timed([&] { Require(QueryFilesStatus(*reference, world.ws, files, values).ok, "query"); });
  }
};

std::string Name(const char* what, long long lines, std::size_t files) {
  return std::string(what) + " N=" + std::to_string(lines) + " files=" + std::to_string(files);
}

// What the host's own maps cost for as many entries, without any text: part of every call below. A
// careful host sizes its maps for the files it asks about before it calls.
double HostMaps(const std::vector<std::wstring>& paths, bool withIcons) {
  StatusMap statusMap;
  IconMap iconMap;
  statusMap.Reserve(paths.size());
  iconMap.Reserve(withIcons ? paths.size() : 0);
  return bench::Timed([&] {
    for (const auto& path : paths) {
      if (withIcons) {
        iconMap.SetAt(path.c_str(), SourceControl::IconEntry{nullptr, nullptr});
      }
      statusMap.SetAt(path.c_str(), SourceControl::StatusEntry{nullptr, nullptr});
    }
  });
}

// Reading the host's list of names as any caller must: each name and its length. It is part of the
// object's own work below and shown beside it, since the object cannot do without it.
double HostList(const hostsim::StringList& files) {
  std::size_t characters = 0;
  const double ns = bench::Timed([&] {
    for (AK::Wwise::Position position = files.GetHeadPosition(); position != nullptr;) {
      const wchar_t* name = files.GetNext(position);
      characters += name == nullptr ? 0 : std::wcslen(name);
    }
  });
  bench::Consume(&characters);
  return ns;
}

double StatusCall(Phase& phase, const hostsim::StringList& files) {
  StatusMap map;
  map.Reserve(files.GetCount());
  const double ns =
      bench::Timed([&] { Require(phase.object.GetFileStatus(files, map, 0) == 0, "GetFileStatus"); });
  FreeEntries(map);
  return ns;
}

double StatusAndIconsCall(Phase& phase, const hostsim::StringList& files) {
  StatusMap statusMap;
  IconMap iconMap;
  statusMap.Reserve(files.GetCount());
  iconMap.Reserve(files.GetCount());
  const double ns = bench::Timed([&] {
    Require(phase.object.GetFileStatusAndIcons(files, statusMap, iconMap, 0) == 0, "GetFileStatusAndIcons");
  });
  FreeEntries(statusMap);
  FreeEntries(iconMap);
  return ns;
}

// A call beside the query and the host's maps of the same rounds: the whole call as a multiple of the
// query (the headline), the host's share, and what remains for the object itself.
void ReportCall(const std::string& name, const std::vector<double>& call, const std::vector<double>& query,
                const std::vector<double>& host, const std::vector<double>& list) {
  bench::ReportPaired(name, call, query);
  bench::ReportShare("  of which the host stand-in's maps", host, query);
  bench::ReportShare("  of which the object's own work (call - query - host maps)",
                     bench::Remainder(call, {query, host}), query);
  bench::ReportShare("    within it, reading the host's list of names once", list, query);
}

void RunPhase(const World& world, long long lines, int rounds) {
  Phase phase(world, lines);
  const std::size_t total = phase.paths.size();
  LockMap locks;
  Require(QueryLocks(*phase.reference, locks).ok, "lock list");
  std::printf("--- N=%lld lines, %zu files, %zu locks, %d rounds\n", lines, total, locks.size(), rounds);
  std::printf("--- N=%lld peak memory before %.1f MB\n", lines,
              static_cast<double>(bench::PeakMemoryBytes()) / 1e6);
  hostsim::StringList all(phase.paths);
  const std::vector<std::wstring> first(phase.paths.begin(), phase.paths.begin() + 1);
  hostsim::StringList one(first);

  CommandCounts before = phase.Commands();
  // Every measurement of a round in turn, so that the machine's drift falls on all of them alike.
  const auto samples = bench::Interleaved(
      rounds, [&] { return phase.Query(phase.paths); }, [&] { return HostMaps(phase.paths, false); },
      [&] { return StatusCall(phase, all); }, [&] { return HostMaps(phase.paths, true); },
      [&] { return StatusAndIconsCall(phase, all); }, [&] { return phase.Query(first); },
      [&] { return StatusAndIconsCall(phase, one); }, [&] { return HostList(all); });
  const auto& [queryAll, hostStatus, statusAll, hostBoth, bothAll, queryOne, bothOne, hostList] = std::tie(
      samples[0], samples[1], samples[2], samples[3], samples[4], samples[5], samples[6], samples[7]);
  ReportCommands("", before, phase.Commands(), rounds);
  bench::ReportPaired(Name("QueryFilesStatus (command layer)", lines, total), queryAll);
  ReportCall(Name("GetFileStatus", lines, total), statusAll, queryAll, hostStatus, hostList);
  ReportCall(Name("GetFileStatusAndIcons", lines, total), bothAll, queryAll, hostBoth, hostList);
  bench::ReportPaired(Name("QueryFilesStatus (command layer)", lines, 1), queryOne);
  bench::ReportPaired(Name("GetFileStatusAndIcons, one file", lines, 1), bothOne, queryOne);

  // A fresh status cache answers one file without a client command.
  hostsim::StringList noDirectories;
  hostsim::StringList missing;
  Require(phase.object.GetMissingFiles(noDirectories, missing) == 0, "GetMissingFiles");
  for (const auto& [label, file] : {std::pair{"cached", phase.paths[total / 2]},
                                    std::pair{"not listed", Join(world.ws, L"not listed.wav")}}) {
    hostsim::StringList single({file});
    before = phase.Commands();
    const auto cached = bench::Interleaved(1000, [&] { return StatusCall(phase, single); });
    bench::ReportPaired(Name((std::string("GetFileStatus, fresh cache, ") + label).c_str(), lines, 1),
                        cached[0]);
    const CommandCounts after = phase.Commands();
    std::size_t sent = 0;
    for (const auto& [kind, count] : after) {
      sent += count - (before.contains(kind) ? before.at(kind) : 0);
    }
    std::printf("%-64s %zu\n", "  the object's client commands in 1000 calls", sent);
  }

  for (const std::size_t selected : {std::size_t{1}, std::size_t{1000}, std::size_t{10000}}) {
    if (selected > total) {
      continue;
    }
    const std::vector<std::wstring> files(phase.paths.begin(),
                                          phase.paths.begin() + static_cast<std::ptrdiff_t>(selected));
    hostsim::StringList list(files);
    before = phase.Commands();
    // Half the rounds: each menu of a large answer costs as much as the status requests above.
    const int menuRounds = (rounds + 1) / 2;
    const auto menu = bench::Interleaved(
        menuRounds, [&] { return phase.Query(files); },
        [&] {
          hostsim::List<SourceControl::OperationEntry> operations;
          return bench::Timed(
              [&] { Require(phase.object.GetOperationList(0, list, operations) == 0, "GetOperationList"); });
        });
    bench::ReportPaired(Name("GetOperationList", lines, selected), menu[1], menu[0]);
    ReportCommands("  ", before, phase.Commands(), menuRounds);
  }
  std::printf("--- N=%lld peak memory after %.1f MB\n", lines,
              static_cast<double>(bench::PeakMemoryBytes()) / 1e6);
}

World MakeWorld() {
  const std::wstring temporary = benchpaths::TempRoot();
  World world;
  world.folder =
      Join(temporary, L"object-bench-" + std::to_wstring(platform::MonotonicMicroseconds() % 1000000));
  world.repository = Join(world.folder, L"repo");
  world.ws = Join(world.folder, L"wsone");
  world.ws2 = Join(world.folder, L"wstwo");
  world.transcript = Join(world.folder, L"transcript.txt");
  world.referenceTranscript = Join(world.folder, L"reference-transcript.txt");
  std::error_code code;
  std::filesystem::create_directories(FileSystemPath(world.folder), code);
  RunSim({L"repository", L"create", world.repository});
  RunSim({L"workspace", L"create", world.ws, world.repository, L"--user=alice"});
  RunSim({L"workspace", L"create", world.ws2, world.repository, L"--user=bob"});
  return world;
}

// Commits some of the synthetic files and has the second workspace lock them, so that the lock map
// holds entries under the same relative paths the status answer names. Names without blanks only: the
// client's one-shot mode joins its arguments with blanks into one command line.
void LockSomeFiles(const World& world) {
  hostsim::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::wstring_view(L"200"));
  auto session = StartReferenceSession(world);
  std::vector<std::wstring> paths;
  std::vector<StatusFlags> flags;
  Require(QueryChangedItems(*session, world.ws, paths, flags).ok, "list the synthetic items");
  (void)session->Stop();
  hostsim::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::nullopt);

  std::vector<std::wstring> add{L"exec", world.ws, L"add", L"--parents"};
  std::vector<std::wstring> checkin{L"exec", world.ws, L"checkin"};
  std::vector<std::wstring> checkout{L"exec", world.ws2, L"checkout"};
  int locked = 0;
  for (std::size_t i = 0; i < paths.size() && locked < LockedFiles; ++i) {
    const std::wstring& path = paths[i];
    if (HasAny(flags[i], StatusFlags::Moved | StatusFlags::LocallyMoved) || !path.ends_with(L".wav") ||
        path.find(L' ') != std::wstring::npos) {
      continue;
    }
    std::error_code code;
    std::filesystem::create_directories(FileSystemPath(path).parent_path(), code);
    std::ofstream(FileSystemPath(path), std::ios::binary) << "take " << i;
    add.push_back(path);
    checkin.push_back(path);
    checkout.push_back(Join(world.ws2, path.substr(world.ws.size() + 1)));
    ++locked;
  }
  checkin.push_back(L"-c=locks");
  RunSim(add);
  RunSim(checkin);
  RunSim({L"exec", world.ws2, L"update", world.ws2});
  RunSim(checkout);
}

} // namespace

int main(int argc, char** argv) {
  // Argument: the rounds of the large phase. The Windows build does fewer, since under wine every round
  // is slower; each round does the same work.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : platform::PathSeparator == L'\\' ? 5 : 15;
  // The host's maps and the call are measured in turn; neither pays for pages the other gave back.
  Require(bench::KeepFreedMemory(), "keep freed memory in the process");
  const World world = MakeWorld();
  LockSomeFiles(world);
  RunPhase(world, 10000, 2 * rounds + 1);
  RunPhase(world, 100000, rounds);
  std::error_code code;
  std::filesystem::remove_all(FileSystemPath(world.folder), code);
  return 0;
}

// The source-control object on large projects: the status requests, icons and menus of the host
// through the object, each beside the command layer's own QueryFilesStatus on the same client answer,
// measured in the same run; the client commands each request sent; peak memory.
//
// The simulated client synthesises a status answer of N lines for every status command
// (TRCSIM_SYNTH_STATUS); its workspace is real, with a few files locked by a second workspace, so the
// lock map is not empty. The host's file lists are the paths the client prints.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPaths.h"
#include "HostContainers.h"
#include "HostUtilities.h"
#include "commands/LockQuery.h"
#include "commands/StatusQuery.h"
#include "path_style.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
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

std::size_t CountLines(const std::wstring& file) {
  std::FILE* stream = std::fopen(platform::ToUtf8(file).c_str(), "rb");
  if (stream == nullptr) {
    return 0;
  }
  std::size_t lines = 0;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    lines += c == '\n' ? 1 : 0;
  }
  std::fclose(stream);
  return lines;
}

struct World {
  std::wstring folder;
  std::wstring repository;
  std::wstring ws;  // the object's workspace and project root
  std::wstring ws2; // holds the locks
  std::wstring transcript;
};

// Median of a timed part of a run; `body` returns the nanoseconds of the part it timed.
template <typename Body> double MedianOf(int repetitions, Body&& body) {
  std::vector<double> samples;
  for (int i = 0; i < repetitions; ++i) {
    samples.push_back(body());
  }
  return bench::Median(std::move(samples));
}

template <typename Call> double Timed(Call&& call) {
  const auto begin = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
}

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
    platform::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::to_wstring(n));
    reference = StartReferenceSession(world);
    std::vector<StatusFlags> flags;
    Require(QueryChangedItems(*reference, world.ws, paths, flags).ok, "list the synthetic items");
    utilities.Preferences().SetString(L"Version 1\\Workspace", world.ws);
    utilities.Preferences().SetString(L"Version 1\\Project", world.ws);
    utilities.Preferences().SetString(L"Version 1\\TrcPath", SimPath());
    object.Initialize(&utilities);
  }
  ~Phase() { object.Terminate(); }

  std::size_t Commands() const { return CountLines(world.transcript); }

  double Query(const std::vector<std::wstring>& files, int repetitions) {
    return MedianOf(repetitions, [&] {
      std::vector<StatusFlags> values;
      return Timed([&] { Require(QueryFilesStatus(*reference, world.ws, files, values).ok, "query"); });
    });
  }
};

std::string Name(const char* what, long long lines, std::size_t files) {
  return std::string(what) + " N=" + std::to_string(lines) + " files=" + std::to_string(files);
}

// The object's call beside the query alone, and the object's own part as a multiple of the query.
void Beside(const std::string& name, double object, double query) {
  bench::Report(name, object, query);
  std::printf("%-60s own work %6.2f x the query\n", "", (object - query) / query);
}

void RunPhase(const World& world, long long lines, int repetitions) {
  Phase phase(world, lines);
  const std::size_t total = phase.paths.size();
  LockMap locks;
  Require(QueryLocks(*phase.reference, locks).ok, "lock list");
  std::printf("--- N=%lld lines, %zu files, %zu locks, peak memory before %.1f MB\n", lines, total,
              locks.size(), static_cast<double>(bench::PeakMemoryBytes()) / 1e6);
  hostsim::StringList all(phase.paths);
  const std::vector<std::wstring> first(phase.paths.begin(), phase.paths.begin() + 1);
  hostsim::StringList one(first);

  const double queryAll = phase.Query(phase.paths, repetitions);
  const double queryOne = phase.Query(first, repetitions);
  bench::Report(Name("QueryFilesStatus (command layer)", lines, total), queryAll);
  bench::Report(Name("QueryFilesStatus (command layer)", lines, 1), queryOne);

  // What the host's own maps cost for as many entries, without any text: part of every figure below.
  const double hostStatus = MedianOf(repetitions, [&] {
    StatusMap map;
    return Timed([&] {
      for (const auto& path : phase.paths) {
        map.SetAt(path.c_str(), SourceControl::StatusEntry{nullptr, nullptr});
      }
    });
  });
  const double hostBoth = MedianOf(repetitions, [&] {
    StatusMap statusMap;
    IconMap iconMap;
    return Timed([&] {
      for (const auto& path : phase.paths) {
        iconMap.SetAt(path.c_str(), SourceControl::IconEntry{nullptr, nullptr});
        statusMap.SetAt(path.c_str(), SourceControl::StatusEntry{nullptr, nullptr});
      }
    });
  });
  bench::Report(Name("host stand-in: status map entries alone", lines, total), hostStatus, queryAll);
  bench::Report(Name("host stand-in: status and icon map entries alone", lines, total), hostBoth, queryAll);

  std::size_t before = phase.Commands();
  const double statusAll = MedianOf(repetitions, [&] {
    StatusMap map;
    const double ns = Timed([&] { Require(phase.object.GetFileStatus(all, map, 0) == 0, "GetFileStatus"); });
    FreeEntries(map);
    return ns;
  });
  std::printf("%-60s client commands per call %.2f\n", "GetFileStatus all",
              static_cast<double>(phase.Commands() - before) / repetitions);
  Beside(Name("GetFileStatus", lines, total), statusAll, queryAll);
  std::printf("%-60s own work without the host's map %6.2f x the query\n", "",
              (statusAll - queryAll - hostStatus) / queryAll);

  const double bothAll = MedianOf(repetitions, [&] {
    StatusMap statusMap;
    IconMap iconMap;
    const double ns = Timed([&] {
      Require(phase.object.GetFileStatusAndIcons(all, statusMap, iconMap, 0) == 0, "GetFileStatusAndIcons");
    });
    FreeEntries(statusMap);
    FreeEntries(iconMap);
    return ns;
  });
  Beside(Name("GetFileStatusAndIcons", lines, total), bothAll, queryAll);
  std::printf("%-60s own work without the host's maps %6.2f x the query\n", "",
              (bothAll - queryAll - hostBoth) / queryAll);

  const double bothOne = MedianOf(repetitions, [&] {
    StatusMap statusMap;
    IconMap iconMap;
    const double ns = Timed([&] {
      Require(phase.object.GetFileStatusAndIcons(one, statusMap, iconMap, 0) == 0, "GetFileStatusAndIcons");
    });
    FreeEntries(statusMap);
    FreeEntries(iconMap);
    return ns;
  });
  Beside(Name("GetFileStatusAndIcons (asks the project root)", lines, 1), bothOne, queryOne);

  // A fresh status cache answers one file without a client command.
  hostsim::StringList noDirectories;
  hostsim::StringList missing;
  Require(phase.object.GetMissingFiles(noDirectories, missing) == 0, "GetMissingFiles");
  for (const auto& [label, file] : {std::pair{"cached", phase.paths[total / 2]},
                                    std::pair{"not listed", Join(world.ws, L"not listed.wav")}}) {
    hostsim::StringList single({file});
    before = phase.Commands();
    const double ns = MedianOf(1000, [&] {
      StatusMap map;
      const double timed =
          Timed([&] { Require(phase.object.GetFileStatus(single, map, 0) == 0, "GetFileStatus"); });
      FreeEntries(map);
      return timed;
    });
    bench::Report(Name((std::string("GetFileStatus, fresh cache, ") + label).c_str(), lines, 1), ns);
    std::printf("%-60s client commands in 1000 calls %zu\n", "", phase.Commands() - before);
  }

  for (const std::size_t selected : {std::size_t{1}, std::size_t{1000}, std::size_t{10000}}) {
    if (selected > total) {
      continue;
    }
    const std::vector<std::wstring> files(phase.paths.begin(),
                                          phase.paths.begin() + static_cast<std::ptrdiff_t>(selected));
    hostsim::StringList list(files);
    const double query = phase.Query(files, repetitions);
    before = phase.Commands();
    const double menu = MedianOf(repetitions, [&] {
      hostsim::List<SourceControl::OperationEntry> operations;
      return Timed(
          [&] { Require(phase.object.GetOperationList(0, list, operations) == 0, "GetOperationList"); });
    });
    std::printf("%-60s client commands per call %.2f\n", "GetOperationList",
                static_cast<double>(phase.Commands() - before) / repetitions);
    Beside(Name("GetOperationList", lines, selected), menu, query);
  }
  std::printf("--- N=%lld peak memory after %.1f MB\n", lines,
              static_cast<double>(bench::PeakMemoryBytes()) / 1e6);
}

std::filesystem::path FileSystemPath(const std::wstring& path) {
  const std::string bytes = platform::ToUtf8(path);
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()));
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
  platform::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::wstring_view(L"200"));
  auto session = StartReferenceSession(world);
  std::vector<std::wstring> paths;
  std::vector<StatusFlags> flags;
  Require(QueryChangedItems(*session, world.ws, paths, flags).ok, "list the synthetic items");
  (void)session->Stop();
  platform::SetEnvironmentValue(L"TRCSIM_SYNTH_STATUS", std::nullopt);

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

int main() {
  const World world = MakeWorld();
  LockSomeFiles(world);
  platform::SetEnvironmentValue(L"TRCSIM_TRANSCRIPT", std::wstring_view(world.transcript));
  RunPhase(world, 10000, 15);
  RunPhase(world, 100000, 7);
  std::error_code code;
  std::filesystem::remove_all(FileSystemPath(world.folder), code);
  return 0;
}

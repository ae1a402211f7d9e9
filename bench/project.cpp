// The source-control object on a real project of 100,000 files made by tools/sample-project: the
// generator itself, then the host's whole-project requests through the object, each beside what the
// simulated client's status of the same tree costs on its own, measured in the same run.
// Arguments: [number of files] [rounds] (under wine, where making files is slow, 10000 is the practical
// size).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPaths.h"
#include "HostUtilities.h"
#include "Output.h"
#include "SampleProject.h"
#include "ShellCommands.h"
#include "StandInContainers.h"
#include "commands/LockQuery.h"
#include "commands/StatusQuery.h"
#include "platform/clock.h"
#include "platform/path_style.h"
#include "platform/system_string.h"
#include "platform/text.h"
#include "plugin/TrellicSourceControl.h"

namespace {

using SourceControl = AK::Wwise::ISourceControl;
using StatusMap = hostsim::Map<SourceControl::StatusEntry>;
using IconMap = hostsim::Map<SourceControl::IconEntry>;

constexpr std::size_t DefaultProjectFiles = 100000;
constexpr int DefaultRounds = 5;
// The teammate's locks, so that the lock map the object reads is not empty.
constexpr std::size_t LockedFiles = 50;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

std::wstring SimPath() {
  std::wstring path = benchpaths::BinDir() + std::wstring(platform::PathSeparatorText) + L"trc-sim";
  return platform::PathSeparator == L'\\' ? path + L".exe" : path;
}

std::wstring Native(const std::string& root, const std::string& relative) {
  std::wstring path = platform::FromUtf8(root);
  path += platform::PathSeparator;
  for (const wchar_t c : platform::FromUtf8(relative)) {
    path += c == L'/' ? platform::PathSeparator : c;
  }
  return path;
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

void LockSome(const sampleproject::Layout& layout) {
  std::string line = "checkout";
  std::size_t locked = 0;
  for (const std::string& relative : layout.relativePaths) {
    if (locked == LockedFiles) {
      break;
    }
    if (relative.ends_with(".wav")) {
      line += " \"" + platform::ToUtf8(Native(layout.teammateWorkspace, "Adventure/" + relative)) + "\"";
      ++locked;
    }
  }
  trcsim::Context context;
  context.cwd = layout.teammateWorkspace;
  trcsim::CollectingSink sink;
  const bool ok = trcsim::RunCommandLine(context, line, sink).code == 0;
  Require(ok, sink.lines().empty() ? "the teammate's checkout" : sink.lines().back().c_str());
}

} // namespace

int main(int argc, char** argv) {
  const std::size_t projectFiles =
      argc > 1 ? static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)) : DefaultProjectFiles;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : DefaultRounds;
  // The requests and the queries beside them are measured in turn; none pays for pages another gave
  // back.
  Require(bench::KeepFreedMemory(), "keep freed memory in the process");
  const std::wstring root = benchpaths::TempRoot() + std::wstring(platform::PathSeparatorText) +
                            L"project-bench-" + std::to_wstring(platform::MonotonicMicroseconds() % 1000000);
  sampleproject::Options options;
  options.root = platform::ToUtf8(root);
  options.files = projectFiles;
  sampleproject::Layout layout;
  std::string error;
  const double generate =
      bench::Timed([&] { Require(sampleproject::Generate(options, layout, error), error.c_str()); });
  std::printf("--- a sample project of %zu files (%zu work units, %zu sounds)\n", projectFiles,
              layout.workUnits, layout.sounds);
  bench::ReportOneRun("sample-project: make, check in, the teammate's workspace", generate);
  LockSome(layout);

  const std::wstring workspace = platform::FromUtf8(layout.workspace);
  const std::wstring project = platform::FromUtf8(layout.project);
  std::vector<std::wstring> files;
  files.reserve(layout.relativePaths.size());
  for (const std::string& relative : layout.relativePaths) {
    files.push_back(Native(layout.project, relative));
  }

  ShellSession reference;
  reference.Configure({SimPath(), workspace, L""});
  Require(reference.Restart().ok, "start the reference client");
  hostsim::HostUtilities utilities{[](const std::wstring&) {}};
  utilities.Preferences().SetString(L"Version 1\\Workspace", workspace);
  utilities.Preferences().SetString(L"Version 1\\Project", project);
  utilities.Preferences().SetString(L"Version 1\\TrcPath", SimPath());
  TrellicSourceControl object;
  object.Initialize(&utilities);
  hostsim::StringList all(files);
  hostsim::StringList directories({project});

  // Every request of a round beside the command layer's query of the same round, so that the machine's
  // drift falls on all of them alike. The host sizes its maps for the files it asks about.
  const auto measure = [&](int count) {
    return bench::Interleaved(
        count,
        [&] {
          std::vector<StatusFlags> values;
          return bench::Timed(
              [&] { Require(QueryFilesStatus(reference, project, files, values).ok, "QueryFilesStatus"); });
        },
        [&] {
          StatusMap map;
          map.Reserve(files.size());
          const double ns =
              bench::Timed([&] { Require(object.GetFileStatus(all, map, 0) == 0, "GetFileStatus"); });
          FreeEntries(map);
          return ns;
        },
        [&] {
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
        },
        [&] {
          hostsim::StringList list;
          StatusMap map;
          const double ns = bench::Timed(
              [&] { Require(object.GetChangedFiles(0, nullptr, list, map) == 0, "GetChangedFiles"); });
          FreeEntries(map);
          return ns;
        },
        [&] {
          hostsim::StringList list;
          return bench::Timed(
              [&] { Require(object.GetMissingFiles(directories, list) == 0, "GetMissingFiles"); });
        },
        [&] {
          std::vector<std::wstring> paths;
          std::vector<StatusFlags> flags;
          return bench::Timed(
              [&] { Require(QueryChangedItems(reference, project, paths, flags).ok, "QueryChangedItems"); });
        },
        [&] {
          LockMap locks;
          return bench::Timed([&] { Require(QueryLocks(reference, locks).ok, "QueryLocks"); });
        });
  };
  // One round untimed first: the client's first status after the check-in reads again the files whose
  // times were too recent to trust, whichever session asks first.
  (void)measure(1);
  const auto samples = measure(rounds);
  const std::vector<double>& query = samples[0];
  std::printf("--- the object on the project, %d rounds, each request beside the command layer's query\n",
              rounds);
  bench::ReportPaired("QueryFilesStatus, every file (command layer)", query);
  bench::ReportPaired("GetFileStatus, every file", samples[1], query);
  bench::ReportPaired("GetFileStatusAndIcons, every file", samples[2], query);
  bench::ReportPaired("GetChangedFiles, clean project", samples[3], query);
  bench::ReportPaired("GetMissingFiles, the project folder", samples[4], query);
  // What that request asks the client for, each on its own in the same rounds.
  std::vector<double> both = samples[5];
  for (std::size_t i = 0; i < both.size(); ++i) {
    both[i] += samples[6][i];
  }
  bench::ReportPaired("  the project root's changed items (command layer)", samples[5], query);
  bench::ReportPaired("  the lock list (command layer)", samples[6], query);
  bench::ReportPaired("  GetMissingFiles beside the two commands it sends", samples[4], both);
  std::printf("--- peak memory %.1f MB\n", static_cast<double>(bench::PeakMemoryBytes()) / 1e6);

  object.Terminate();
  (void)reference.Stop();
  std::error_code code;
  std::filesystem::remove_all(std::filesystem::path(std::u8string(options.root.begin(), options.root.end())),
                              code);
  return 0;
}

// The source-control object on a real project of 100,000 files made by tools/sample-project: the
// generator itself, then the host's whole-project requests through the object, each beside what the
// simulated client's status of the same tree costs on its own, measured in the same run.
// Argument: [number of files] (under wine, where making files is slow, 10000 is the practical size).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPaths.h"
#include "Commands.h"
#include "HostContainers.h"
#include "HostUtilities.h"
#include "Output.h"
#include "SampleProject.h"
#include "commands/StatusQuery.h"
#include "path_style.h"
#include "platform/clock.h"
#include "platform/system_string.h"
#include "platform/text.h"
#include "plugin/TrellicSourceControl.h"

namespace {

using SourceControl = AK::Wwise::ISourceControl;
using StatusMap = hostsim::Map<SourceControl::StatusEntry>;
using IconMap = hostsim::Map<SourceControl::IconEntry>;

constexpr std::size_t DefaultProjectFiles = 100000;
constexpr int Repetitions = 5;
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

template <typename Call> double Timed(Call&& call) {
  const auto begin = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
}

template <typename Body> double MedianOf(int repetitions, Body&& body) {
  std::vector<double> samples;
  for (int i = 0; i < repetitions; ++i) {
    samples.push_back(body());
  }
  return bench::Median(std::move(samples));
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
  const std::wstring root = benchpaths::TempRoot() + std::wstring(platform::PathSeparatorText) +
                            L"project-bench-" + std::to_wstring(platform::MonotonicMicroseconds() % 1000000);
  sampleproject::Options options;
  options.root = platform::ToUtf8(root);
  options.files = projectFiles;
  sampleproject::Layout layout;
  std::string error;
  const double generate =
      Timed([&] { Require(sampleproject::Generate(options, layout, error), error.c_str()); });
  std::printf("--- a sample project of %zu files (%zu work units, %zu sounds), one run each\n", projectFiles,
              layout.workUnits, layout.sounds);
  bench::Report("sample-project: make, check in, the teammate's workspace", generate);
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
  const double query = MedianOf(Repetitions, [&] {
    std::vector<StatusFlags> values;
    return Timed(
        [&] { Require(QueryFilesStatus(reference, project, files, values).ok, "QueryFilesStatus"); });
  });
  std::printf("--- the object on the project, medians of %d runs beside the command layer's query\n",
              Repetitions);
  bench::Report("QueryFilesStatus, every file (command layer)", query);

  hostsim::HostUtilities utilities{[](const std::wstring&) {}};
  utilities.Preferences().SetString(L"Version 1\\Workspace", workspace);
  utilities.Preferences().SetString(L"Version 1\\Project", project);
  utilities.Preferences().SetString(L"Version 1\\TrcPath", SimPath());
  TrellicSourceControl object;
  object.Initialize(&utilities);
  hostsim::StringList all(files);

  const double status = MedianOf(Repetitions, [&] {
    StatusMap map;
    const double ns = Timed([&] { Require(object.GetFileStatus(all, map, 0) == 0, "GetFileStatus"); });
    FreeEntries(map);
    return ns;
  });
  bench::Report("GetFileStatus, every file", status, query);
  const double both = MedianOf(Repetitions, [&] {
    StatusMap statusMap;
    IconMap iconMap;
    const double ns = Timed([&] {
      Require(object.GetFileStatusAndIcons(all, statusMap, iconMap, 0) == 0, "GetFileStatusAndIcons");
    });
    FreeEntries(statusMap);
    FreeEntries(iconMap);
    return ns;
  });
  bench::Report("GetFileStatusAndIcons, every file", both, query);
  const double changed = MedianOf(Repetitions, [&] {
    hostsim::StringList list;
    StatusMap map;
    const double ns =
        Timed([&] { Require(object.GetChangedFiles(0, nullptr, list, map) == 0, "GetChangedFiles"); });
    FreeEntries(map);
    return ns;
  });
  bench::Report("GetChangedFiles, clean project", changed, query);
  hostsim::StringList directories({project});
  const double missing = MedianOf(Repetitions, [&] {
    hostsim::StringList list;
    return Timed([&] { Require(object.GetMissingFiles(directories, list) == 0, "GetMissingFiles"); });
  });
  bench::Report("GetMissingFiles, the project folder", missing, query);
  std::printf("--- peak memory %.1f MB\n", static_cast<double>(bench::PeakMemoryBytes()) / 1e6);

  object.Terminate();
  (void)reference.Stop();
  std::error_code code;
  std::filesystem::remove_all(std::filesystem::path(std::u8string(options.root.begin(), options.root.end())),
                              code);
  return 0;
}

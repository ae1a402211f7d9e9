// Diff end-to-end: the latest revision fetched through the client into a temporary file, and the
// comparison tool (the recorder in its place) started on both files and let go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "BuildPaths.h"
#include "HostOs.h"
#include "OperationsWorld.h"
#include "TestOs.h"
#include "Text.h"
#include "platform/path_style.h"
#include "platform/text.h"

namespace opstest {
namespace {

using Lines = std::vector<std::wstring>;

// Testing the separator at run time instead of with a macro lets both branches compile on each
// platform. It decides the program suffix and whether the raw command line is compared.
const bool WindowsBuild = platform::PathSeparator == L'\\';

// The folder comes without a final separator, because one is added here. The name "mergetool" in
// folder "tools" gives "tools\mergetool.exe" in a Windows build and "tools/mergetool" elsewhere.
std::wstring ProgramFile(const std::wstring& folder, const std::wstring& name) {
  return folder + platform::PathSeparatorText + name + (WindowsBuild ? L".exe" : L"");
}

std::wstring Recorder() {
  return ProgramFile(buildpaths::BinDir(), L"operations-recorder");
}

// How the tool was started: its arguments and, where the system hands it over, its raw command line.
struct Launch {
  Lines arguments;
  // Stays empty when the record has no "line: " entry, which is why the tests compare it under
  // WindowsBuild only.
  std::wstring commandLine;
};

// The records that the recorder wrote; waits until `count` records are complete (the tool runs on its
// own, so its record may come a moment after the diff returned).
std::vector<Launch> Launches(const OperationsWorld& world, std::size_t count) {
  // Each attempt reads and parses the whole log from its start, so the list is cleared first;
  // otherwise the records of an earlier attempt would be counted twice. The wait ends after 1000
  // pauses of 10 ms, about ten seconds. It then returns what it has, possibly fewer than `count`,
  // so callers assert the size before they index.
  std::vector<Launch> launches;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    launches.clear();
    Launch current;
    const std::wstring text = platform::FromUtf8(OperationsWorld::Read(world.RecorderLog()));
    std::size_t start = 0;
    // Only text that ends in a line break is taken. A last line still being written has none yet,
    // so it is left for the next attempt.
    for (std::size_t end = text.find(L'\n'); end != std::wstring::npos; end = text.find(L'\n', start)) {
      const std::wstring line = text.substr(start, end - start);
      start = end + 1;
      if (line.rfind(L"arg: ", 0) == 0) {
        current.arguments.push_back(line.substr(5));
      } else if (line.rfind(L"line: ", 0) == 0) {
        current.commandLine = line.substr(6);
      } else if (line == L"end") {
        // A record counts from its "end" line on. One whose arguments are there but whose "end" is
        // not is dropped with `current` and read again later.
        launches.push_back(current);
        current = Launch{};
      }
    }
    if (launches.size() >= count) {
      return launches;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return launches;
}

// The revision file that the diff fetched: the only file in the world's temporary directory.
std::wstring RevisionFile(const OperationsWorld& world) {
  // With the error code, a directory that cannot be opened gives an empty range instead of an
  // exception, and the count check below then reports it.
  std::vector<std::wstring> found;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(
           trcsim::PathFromUtf8(trcsim::Utf8FromWide(world.TempDirectory())), code)) {
    found.push_back(trcsim::WideFromUtf8(trcsim::Utf8FromPath(entry.path())));
  }
  // This must be EXPECT and not ASSERT, since a fatal assertion needs a function that returns
  // void. The test goes on with the first file found, or with an empty name when there is none.
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? std::wstring() : found.front();
}

WorldOptions WithSettings(const std::wstring& mergetool, bool waveViewer) {
  WorldOptions options;
  // Two host commands, one to a line. Q quotes the path, and the flag is written as the number 1
  // or 0.
  options.beforeInit = L"pref \"Version 1\\MergetoolPath\" " + Q(mergetool) +
                       L"\npref-int \"Version 1\\UseWaveViewer\" " + (waveViewer ? L"1" : L"0");
  return options;
}

// The workspace file is edited after the commit so that the two sides differ. Reading "revision 1"
// from the fetched file then proves that it came from the repository and is not a copy of the
// workspace file.
TEST(Diff, MergeToolGetsTheRevisionAndTheWorkspaceFileWithTheirTitles) {
  OperationsWorld world(WithSettings(Recorder(), false));
  world.Commit({L"Audio/a.wav"}, "revision 1\n");
  const std::wstring a = world.In(L"Audio/a.wav");
  OperationsWorld::Write(a, "edited\n");
  EXPECT_EQ(world.Host(L"perform diff " + Q(a)), Lines{L"result: perform 7 null"});
  // The test does not know the temporary name beforehand, so it is read from the disk first and
  // then used in the expected client command and tool arguments.
  const std::wstring revision = RevisionFile(world);
  EXPECT_EQ(world.TakeTranscript(), Lines{L"getfile " + Q(a) + L" --file=" + Q(revision)});
  EXPECT_EQ(OperationsWorld::Read(revision), "revision 1\n");
  const auto launches = Launches(world, 1);
  ASSERT_EQ(launches.size(), 1u);
  // The arguments arrive here already split, so they carry no quotes. The raw line below shows
  // where the quotes stand: around the value after the equals sign, not around the whole argument.
  EXPECT_EQ(launches[0].arguments,
            (Lines{L"-s=" + revision, L"-d=" + a, L"-sn=a.wav", L"-dn=a.wav (workspace)"}))
      << "with the WaveViewer setting off a .wav file goes to the merge tool";
  if (WindowsBuild) {
    EXPECT_EQ(launches[0].commandLine, L"\"" + Recorder() + L"\" -s=\"" + revision + L"\" -d=\"" + a +
                                           L"\" -sn=\"a.wav\" -dn=\"a.wav (workspace)\"");
  }
}

// The upper-case extension is deliberate: "a.WAV" must be recognised as a wave file as well. The
// order of the last two arguments matters too, the fetched revision before the workspace file.
TEST(Diff, WaveFilesGoToWaveViewerBesideTheHostWhenTheSettingIsOn) {
  OperationsWorld world(WithSettings(Recorder(), true));
  world.Commit({L"Audio/a.WAV", L"Audio/b.wwu"});
  const std::wstring a = world.In(L"Audio/a.WAV");
  EXPECT_EQ(world.Host(L"perform diff " + Q(a)), Lines{L"result: perform 7 null"});
  // Taken before the second diff, because that one fetches a file of its own and RevisionFile
  // expects exactly one in the directory.
  const std::wstring revision = RevisionFile(world);
  auto launches = Launches(world, 1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].arguments, (Lines{L"-noakd", L"-diff", revision, a}));
  if (WindowsBuild) {
    const std::wstring viewer = std::wstring(buildpaths::BinDir()) + L"\\WaveViewer.exe";
    EXPECT_EQ(launches[0].commandLine,
              L"\"" + viewer + L"\" -noakd -diff \"" + revision + L"\" \"" + a + L"\"");
  }

  const std::wstring b = world.In(L"Audio/b.wwu");
  EXPECT_EQ(world.Host(L"perform diff " + Q(b)), Lines{L"result: perform 7 null"});
  // The log grows from one diff to the next, so two records are awaited and the second diff is at
  // index 1. Its title is checked alone, as the name of its revision file is not looked up.
  launches = Launches(world, 2);
  ASSERT_EQ(launches.size(), 2u);
  ASSERT_EQ(launches[1].arguments.size(), 4u);
  EXPECT_EQ(launches[1].arguments[2], L"-sn=b.wwu") << "other files still go to the merge tool";
}

// The default merge tool comes from PATH, never from the host's current folder, where a program of the
// same name may have been planted (it would get the workspace file to read).
TEST(Diff, DefaultMergeToolIsFoundOnTheSearchPathAndTitlesKeepBlanks) {
  OperationsWorld world(WithSettings(L"", false));
  // Puts a program into a new folder under the name "mergetool", with the suffix that the platform
  // needs to start it.
  const auto copy = [](const std::wstring& program, const std::wstring& folder) {
    OperationsWorld::MakeDirectory(folder);
    std::filesystem::copy_file(trcsim::PathFromUtf8(trcsim::Utf8FromWide(program)),
                               trcsim::PathFromUtf8(trcsim::Utf8FromWide(ProgramFile(folder, L"mergetool"))));
  };
  const std::wstring tools = world.Scratch(L"tools");
  copy(Recorder(), tools);
  const std::wstring planted = world.Scratch(L"project folder");
  // The decoy is the raw client, not the recorder. If it were started it would write the
  // transcript file named in the next line, so the two programs leave different traces.
  copy(buildpaths::RawClientPath(), planted);
  world.SetEnvironment(L"RAWCLIENT_TRANSCRIPT", world.Scratch(L"planted ran.txt"));
  // The tools folder goes in front, so its "mergetool" is found before another one on the machine,
  // and the rest of PATH stays usable.
  world.SetEnvironment(L"PATH", tools + testing_support::SearchPathSeparator() +
                                    hostsim::EnvironmentValue(L"PATH").value_or(L""));
  world.Commit({L"Audio/a b.wav"});
  const std::wstring file = world.In(L"Audio/a b.wav");
  // The "cd" command given to the host can move the current folder of this process, so the old one
  // is kept and put back right after the diff.
  const std::filesystem::path current = std::filesystem::current_path();
  EXPECT_EQ(world.Host(L"cd " + Q(planted) + L"\nperform diff " + Q(file)), Lines{L"result: perform 7 null"});
  std::filesystem::current_path(current);
  const std::wstring revision = RevisionFile(world);
  const auto launches = Launches(world, 1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].arguments,
            (Lines{L"-s=" + revision, L"-d=" + file, L"-sn=a b.wav", L"-dn=a b.wav (workspace)"}));
  if (WindowsBuild) {
    // The program is named without a folder, which leaves the search to the system. The quotes
    // keep "a b.wav" in one argument despite its blank.
    EXPECT_EQ(launches[0].commandLine, L"\"mergetool\" -s=\"" + revision + L"\" -d=\"" + file +
                                           L"\" -sn=\"a b.wav\" -dn=\"a b.wav (workspace)\"");
  }
  EXPECT_FALSE(OperationsWorld::Exists(world.Scratch(L"planted ran.txt"))) << "the planted program ran";
}

// A failed fetch is reported in the log, while the operation's result is the same null as after a
// success. RevisionFile still finds one file, so the temporary file exists even when the client
// delivered nothing.
TEST(Diff, AFileTheClientCannotFetchStartsNoTool) {
  OperationsWorld world(WithSettings(Recorder(), false));
  const std::wstring p = world.In(L"Audio/private.wav");
  OperationsWorld::Write(p, "never checked in\n");
  EXPECT_EQ(world.Host(L"perform diff " + Q(p)),
            (Lines{L"log: Failed to download latest revision of " + p, L"result: perform 7 null"}));
  const std::wstring revision = RevisionFile(world);
  EXPECT_EQ(world.TakeTranscript(), Lines{L"getfile " + Q(p) + L" --file=" + Q(revision)});

  // The next diff starts the tool once: the failed one started nothing.
  world.Commit({L"Audio/a.wav"});
  std::filesystem::remove(trcsim::PathFromUtf8(trcsim::Utf8FromWide(revision)));
  EXPECT_EQ(world.Host(L"perform diff " + Q(world.In(L"Audio/a.wav"))), Lines{L"result: perform 7 null"});
  // The log covers both diffs, so a tool started by the failed one would show up here as another
  // record.
  EXPECT_EQ(Launches(world, 1).size(), 1u);
}

// A diff takes a single file. With two selected it ends before the fetch, so there is neither a
// client command nor a recorder log.
TEST(Diff, TwoSelectedFilesDoNothing) {
  OperationsWorld world(WithSettings(Recorder(), false));
  world.Commit({L"Audio/a.wav", L"Audio/b.wav"});
  EXPECT_EQ(world.Host(L"perform diff " + Q(world.In(L"Audio/a.wav")) + L" " + Q(world.In(L"Audio/b.wav"))),
            Lines{L"result: perform 7 null"});
  EXPECT_EQ(world.TakeTranscript(), Lines{});
  EXPECT_FALSE(OperationsWorld::Exists(world.RecorderLog()));
}

TEST(Diff, AToolThatCannotBeStartedIsOneLogLine) {
  OperationsWorld world(WithSettings(L"no such merge tool", false));
  world.Commit({L"Audio/a.wwu"});
  const Lines output = world.Host(L"perform diff " + Q(world.In(L"Audio/a.wwu")));
  ASSERT_EQ(output.size(), 2u);
  // Only the start of the line is fixed. What follows "Method " is left open and is printed if the
  // check fails.
  EXPECT_EQ(output[0].rfind(L"log: Failed to launch merge tool: Method ", 0), 0u) << output[0];
  EXPECT_EQ(output[1], L"result: perform 7 null");
}

TEST(Diff, RevisionFilesAreRemovedAtTermination) {
  OperationsWorld world(WithSettings(Recorder(), false));
  world.Commit({L"Audio/a.wav"});
  (void)world.Host(L"perform diff " + Q(world.In(L"Audio/a.wav")));
  // Waits until the tool has written its record, so that termination does not remove the revision
  // file while the tool is still starting.
  ASSERT_EQ(Launches(world, 1).size(), 1u);
  // The path has to be read before termination, since afterwards there is no file left from which
  // to learn it.
  const std::wstring revision = RevisionFile(world);
  EXPECT_EQ(world.Host(L"terminate").back(), L"result: terminate");
  EXPECT_FALSE(OperationsWorld::Exists(revision));
}

} // namespace
} // namespace opstest

// The sample project: exactly the files asked for, unique names in folders of a bounded size, real WAV
// files, and a repository in which the project is checked in and the teammate sees it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "BuildPaths.h"
#include "Output.h"
#include "SampleProject.h"
#include "ShellCommands.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// Reads an unsigned little-endian number of up to four bytes, starting from its highest byte:
// bytes 2C 01 with size 2 give 1, then 1 * 256 + 44 = 300. The index is unchecked, so the caller
// must know that the bytes exist.
std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  }
  return value;
}

// Takes the four characters of a chunk tag; at + 4 must not pass the end of the bytes.
std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

TEST(SampleProject, PlansExactlyTheFilesAskedForWithUniqueNamesInBoundedFolders) {
  for (const std::size_t count :
       {std::size_t{9}, std::size_t{10}, std::size_t{40}, std::size_t{1234}, std::size_t{100000}}) {
    sampleproject::Options options;
    options.files = count;
    const auto files = sampleproject::PlanFiles(options);
    ASSERT_EQ(files.size(), count);
    EXPECT_EQ(files.front(), "Adventure.wproj");
    // A set drops duplicates, so an equal size proves that no path occurs twice.
    const std::set<std::string> unique(files.begin(), files.end());
    EXPECT_EQ(unique.size(), count) << count;
    std::map<std::string, std::size_t> perFolder;
    for (const auto& file : files) {
      // A path without a slash gives npos, so its whole name becomes the key: "Adventure.wproj"
      // counts as a folder of one.
      ++perFolder[file.substr(0, file.find_last_of('/'))];
    }
    for (const auto& [folder, inFolder] : perFolder) {
      EXPECT_LE(inFolder, 500u) << folder;
    }
    EXPECT_EQ(perFolder.count("Game Parameters"), 1u);
    if (count >= 40) {
      for (const char* kind : {"Originals/Voices/English(US)/Narrator", "Originals/Music/Exploration"}) {
        // Keys are sorted, so the first one not less than the prefix is the folder itself or one
        // whose name continues it, if there is any. This accepts subfolders and suffixed names
        // alike.
        const auto found = perFolder.lower_bound(kind);
        EXPECT_TRUE(found != perFolder.end() && found->first.starts_with(kind)) << kind << " " << count;
      }
    }
  }
  sampleproject::Options tooFew;
  tooFew.files = sampleproject::MinimumFiles() - 1;
  EXPECT_TRUE(sampleproject::PlanFiles(tooFew).empty());
}

TEST(SampleProject, WavFilesAreRiffWavePcmWithConsistentSizes) {
  for (const std::size_t samples : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{1000}}) {
    const auto wav = sampleproject::TinyWav(7, samples);
    // The header takes 44 bytes and each sample two, so 1000 samples make 2044 bytes, with 2036 in
    // the RIFF size and 2000 in the data size. A wrong size stops the test here, before the fixed
    // offsets below are read.
    ASSERT_EQ(wav.size(), 44 + 2 * samples);
    EXPECT_EQ(Text(wav, 0), "RIFF");
    EXPECT_EQ(Little(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(Text(wav, 8), "WAVE");
    EXPECT_EQ(Text(wav, 12), "fmt ");
    EXPECT_EQ(Little(wav, 16, 4), 16u);
    EXPECT_EQ(Little(wav, 20, 2), 1u); // PCM
    EXPECT_EQ(Little(wav, 22, 2), 1u); // mono
    // Bytes per second must equal the sample rate times the bytes of one sample frame.
    EXPECT_EQ(Little(wav, 28, 4), Little(wav, 24, 4) * Little(wav, 32, 2));
    EXPECT_EQ(Text(wav, 36), "data");
    EXPECT_EQ(Little(wav, 40, 4), 2 * samples);
  }
  EXPECT_NE(sampleproject::TinyWav(1), sampleproject::TinyWav(2));
}

// Runs the status command in the simulator with the workspace as current folder. Without the
// header, an empty result means nothing is pending. A failed command is only recorded as a test
// failure, since the fatal assertions cannot be used in a function that returns a value.
std::vector<std::string> Status(const std::string& workspace) {
  trcsim::Context context;
  context.cwd = workspace;
  trcsim::CollectingSink sink;
  EXPECT_EQ(trcsim::RunCommandLine(context, "status --noheader", sink).code, 0);
  return sink.lines();
}

TEST(SampleProject, ChecksTheProjectInAndTheTeammateSeesIt) {
  const fs::path root = fs::path(buildpaths::TempRoot()) / "sample-project-test";
  std::error_code ignored;
  // A run that stopped early leaves its folder behind, and Generate refuses one that is not empty.
  // The error code keeps a failed removal from throwing.
  fs::remove_all(root, ignored);
  sampleproject::Options options;
  options.root = platform::ToUtf8(root.wstring());
  options.files = 60;
  sampleproject::Layout layout;
  std::string error;
  ASSERT_TRUE(sampleproject::Generate(options, layout, error)) << error;
  EXPECT_EQ(layout.workUnits + layout.sounds + 1, 60u);
  EXPECT_TRUE(Status(layout.workspace).empty()) << "nothing pending after the check-in";
  EXPECT_TRUE(Status(layout.teammateWorkspace).empty());
  for (const std::string& relative : {layout.relativePaths[1], layout.relativePaths.back()}) {
    // The relative paths use forward slashes; make_preferred turns them into the platform's
    // separator.
    const fs::path copy = fs::path(platform::FromUtf8(layout.teammateWorkspace)) / "Adventure" /
                          fs::path(platform::FromUtf8(relative)).make_preferred();
    EXPECT_TRUE(fs::is_regular_file(copy)) << relative;
  }

  // A second run into the same folder, and options that cannot make a project, are refused.
  sampleproject::Layout again;
  EXPECT_FALSE(sampleproject::Generate(options, again, error));
  EXPECT_NE(error.find("not empty"), std::string::npos) << error;
  // Each case breaks one option of an otherwise default set, so a refusal points to that change.
  const struct {
    const char* name;
    void (*change)(sampleproject::Options&);
  } refused[] = {
      {"too few files", [](sampleproject::Options& o) { o.files = 3; }},
      {"a name with a slash", [](sampleproject::Options& o) { o.name = "A/B"; }},
      {"a teammate who is the user", [](sampleproject::Options& o) { o.teammate = o.user; }},
      {"no folder", [](sampleproject::Options& o) { o.root.clear(); }},
  };
  for (const auto& c : refused) {
    sampleproject::Options bad;
    // A subfolder of its own, because the root already holds the first project and would be
    // refused for that reason alone.
    bad.root = platform::ToUtf8((root / "refused").wstring());
    c.change(bad);
    EXPECT_FALSE(sampleproject::Generate(bad, again, error)) << c.name;
  }
  fs::remove_all(root, ignored);
}

} // namespace

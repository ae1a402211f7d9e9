// The sample audio project: a project of the authoring tool's usual shape with tiny but valid WAV
// files, checked into a new simulated repository from one workspace, with a teammate's workspace
// opened on the same repository. Used by the demo, by the benchmarks and by anyone who wants a
// project to try the plug-in on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sampleproject {

struct Options {
  std::string root;               // an empty or absent folder; everything goes below it (UTF-8)
  std::string name = "Adventure"; // the project, its .wproj file and the repository
  std::size_t files = 40;         // project files in all: the project file, work units and sounds
  std::string user = "maya";      // who checks the project in
  std::string teammate = "aiko";  // who opens the second workspace; empty for none
  std::string language = "English(US)";
  bool checkIn = true; // false: the files stay private in the first workspace
};

// Where things went, absolute, in the platform's own form.
struct Layout {
  std::string repository;
  std::string workspace;         // the user's
  std::string teammateWorkspace; // empty without a teammate
  std::string project;           // the folder with <name>.wproj, inside the user's workspace
  std::size_t workUnits = 0;
  std::size_t sounds = 0;
  std::vector<std::string> relativePaths; // every project file, `/`-separated, from the project folder
};

// The smallest number of files a project has: its project file and one work unit per hierarchy.
std::size_t MinimumFiles();

// The project's files, `/`-separated paths below the project folder, in the order they are written.
// The same options always give the same names.
std::vector<std::string> PlanFiles(const Options& options);

// A RIFF/WAVE file of 16-bit mono PCM at 48 kHz: header, fmt chunk, data chunk with `samples`
// samples of a short tone that `seed` varies, so that no two sounds have the same content.
std::vector<std::uint8_t> TinyWav(std::uint32_t seed, std::size_t samples = 16);

// The text of a work unit file named `unitName` in hierarchy folder `hierarchy`.
std::string WorkUnitText(const std::string& hierarchy, const std::string& unitName);

// Makes the repository, the user's workspace with the project in it (checked in unless told
// otherwise) and the teammate's workspace. False with a one-line reason when a step fails.
bool Generate(const Options& options, Layout& layout, std::string& error);

} // namespace sampleproject

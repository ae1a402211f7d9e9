// sample-project: makes a sample audio project in a new simulated repository, checked in from one
// workspace, with a teammate's workspace on the same repository, and prints where everything went.
#include "SampleProject.h"
#include "SimOs.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 through Fail. The
// defaults are spelled out in the text, so a change to the initializers in sampleproject::Options
// has to be repeated here.
constexpr const char* Usage =
    "usage: sample-project <empty folder> [--files=<n>] [--name=<project>] [--user=<name>]\n"
    "                      [--teammate=<name>|--no-teammate] [--language=<folder>] [--private] [--list]\n"
    "  Makes <folder>/server (the repository), <folder>/<user> (the workspace, with the project in\n"
    "  <folder>/<user>/<project>, checked in unless --private) and <folder>/<teammate> (a second\n"
    "  workspace on the same repository). Defaults: 40 files, Adventure, maya, aiko, English(US).\n"
    "  --list also prints every project file.\n";

// The option is passed with its `=`, so "--name=Foo" gives "Foo", "--name=" matches with an empty
// value, and a bare "--name" does not match and ends up as an unknown option. Without a match
// `value` is left as it was.
bool Value(std::string_view argument, std::string_view option, std::string& value) {
  if (!argument.starts_with(option)) {
    return false;
  }
  value = std::string(argument.substr(option.size()));
  return true;
}

// The whole text has to be a number: "40" is taken, while "", "-3", "40x" and a number too large
// for size_t are refused. For "40x" `count` has already become 40 when false is returned, so a
// caller must not use it then.
bool Count(const std::string& text, std::size_t& count) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  return !text.empty() && error == std::errc() && stop == end;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "sample-project: %s\n%s", text.c_str(), Usage);
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  sampleproject::Options options;
  bool list = false;
  // Folder and names as UTF-8, whatever the system's code page.
  const std::vector<std::string> arguments = trcsim::Utf8Arguments(argc, argv);
  // Index 0 is the program itself. A repeated option overwrites the earlier one, so the last one
  // counts.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    std::string value;
    if (argument == "--help" || argument == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (Value(argument, "--files=", value)) {
      if (!Count(value, options.files)) {
        return Fail("not a number of files: " + value);
      }
    } else if (Value(argument, "--name=", value)) {
      options.name = value;
    } else if (Value(argument, "--user=", value)) {
      options.user = value;
    } else if (Value(argument, "--teammate=", value)) {
      options.teammate = value;
    } else if (argument == "--no-teammate") {
      // An empty name is how Options says that there is no teammate, so "--teammate=" has the same
      // effect.
      options.teammate.clear();
    } else if (Value(argument, "--language=", value)) {
      options.language = value;
    } else if (argument == "--private") {
      options.checkIn = false;
    } else if (argument == "--list") {
      list = true;
    } else if (argument.starts_with("-")) {
      // Tested after the known options and before the folder, so a folder whose name starts with a
      // dash has to be written as "./-name".
      return Fail("unknown option: " + std::string(argument));
    } else if (options.root.empty()) {
      options.root = std::string(argument);
    } else {
      return Fail("one folder only");
    }
  }
  if (options.root.empty()) {
    return Fail("no folder given");
  }
  sampleproject::Layout layout;
  std::string error;
  // A failed step exits with 1 and its reason alone; exit code 2 and the usage text are kept for a
  // wrong command line.
  if (!sampleproject::Generate(options, layout, error)) {
    std::fprintf(stderr, "sample-project: %s\n", error.c_str());
    return 1;
  }
  std::printf("repository: %s\n", layout.repository.c_str());
  std::printf("workspace: %s\n", layout.workspace.c_str());
  if (!layout.teammateWorkspace.empty()) {
    std::printf("teammate: %s\n", layout.teammateWorkspace.c_str());
  }
  std::printf("project: %s\n", layout.project.c_str());
  std::printf("files: %zu (%zu work units, %zu sounds, the project file)%s\n", layout.relativePaths.size(),
              layout.workUnits, layout.sounds, options.checkIn ? " checked in" : " private");
  if (list) {
    for (const std::string& path : layout.relativePaths) {
      std::printf("file: %s\n", path.c_str());
    }
  }
  return 0;
}

// Test fixture: a repository with two workspaces in a fresh folder, driven through trc-sim's core.
#pragma once

#include "ShellCommands.h"

#include <string>
#include <string_view>
#include <vector>

namespace simtest {

std::string SimProgram();
// A new folder under the build's temporary root whose name holds a blank and a non-ASCII letter.
std::string NewTempFolder();
// `relative` is '/' separated; the result is in the platform's own form.
std::string Join(const std::string& folder, std::string_view relative);
void WriteText(const std::string& path, std::string_view content);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);
// A value in double quotes, with "" for a quote inside: the client's quoting.
std::string Quote(std::string_view value);

struct Reply {
  int code = -1;
  std::vector<std::string> lines;
};

// "Audio/Sub dir/caf\u00e9 \u65e5\u672c.wav" and the like: names with blanks and non-ASCII letters.
inline constexpr std::string_view SoundName = "Audio/Sub dir/caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.wav";

class SimWorld {
public:
  SimWorld();
  ~SimWorld();
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  // One shell command, run in the workspace folder as the shell mode would run it.
  Reply Run(const std::string& workspace, const std::string& line) const;
  Reply Setup(const std::vector<std::string>& arguments) const;
  std::string In(const std::string& workspace, std::string_view relative) const {
    return Join(workspace, relative);
  }
  // The status field that a status of the whole workspace prints for one path ("" for none).
  std::string CodesOf(const std::string& workspace, std::string_view relative) const;
  // Creates, adds and checks in a file with the given content.
  void Commit(const std::string& workspace, std::string_view relative, std::string_view content) const;

  std::string folder;
  std::string repository;
  std::string ws1; // owner alice
  std::string ws2; // owner bob
};

} // namespace simtest

// The user settings of the source-control object, edited in the configuration dialog.
#pragma once

#include <optional>
#include <string>

#include "shell/ShellSession.h"

struct PluginSettings {
  std::wstring trcPath;        // the client program; empty means "trc" from the search path
  std::wstring workspacePath;  // the workspace: working directory of the client
  std::wstring projectPath;    // the project root: root of the status queries
  std::wstring extraArguments; // appended to the client's shell command line; nothing fills it
  std::wstring mergetoolPath;  // the merge tool used for diffs
  bool useWaveViewer = false;  // .wav files are compared in WaveViewer
};

// The client that these settings start: the program, in the workspace.
inline ClientSetup ClientSetupOf(const PluginSettings& settings) {
  return {settings.trcPath, settings.workspacePath, settings.extraArguments};
}

// The string settings whose stored value filled the whole buffer of the host's read, each as it was
// read: the store may hold more than that, so such a setting is written back only once it differs.
struct CutSettings {
  std::optional<std::wstring> trcPath;
  std::optional<std::wstring> workspacePath;
  std::optional<std::wstring> projectPath;
  std::optional<std::wstring> mergetoolPath;
};

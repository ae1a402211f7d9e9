// The built plug-in library loaded in-process through the host stand-in, for end-to-end tests.
#pragma once

#include <memory>
#include <string>

#include "BuildPaths.h"
#include "PluginLibrary.h"

namespace testing_support {

// Loads the plug-in of this build; fails the calling test when it cannot be loaded.
inline std::unique_ptr<hostsim::PluginLibrary> LoadBuiltPlugin() {
  std::wstring error;
  return hostsim::PluginLibrary::Load(buildpaths::PluginPath(), error);
}

} // namespace testing_support

// One cell's world: a repository and the plug-in's workspace of the simulated client in a fresh folder,
// and the plug-in's object, made with the given limits, driven through the host stand-in's library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script.h"
#include "shell/Timings.h"

namespace faults {

// A value in the double quotes of a script line or a client command line.
std::wstring Q(std::wstring_view value);

class FaultWorld {
public:
  explicit FaultWorld(const Timings& timings);
  ~FaultWorld();
  FaultWorld(const FaultWorld&) = delete;
  FaultWorld& operator=(const FaultWorld&) = delete;

  // A file at the workspace's root, as the host names it.
  [[nodiscard]] std::wstring In(std::wstring_view name) const;

  // Sets (or, without a value, removes) a variable of this process, and so of the client it starts,
  // until the world ends.
  void SetEnvironment(const std::wstring& name, const std::optional<std::wstring>& value);

  // Makes the object, stores the three path preferences and initialises it; what the host printed.
  // The client is the simulated one unless another program is given.
  std::vector<std::wstring> Initialize(const std::wstring& program = {});
  // A path in the world's folder, outside the workspace.
  [[nodiscard]] std::wstring Beside(std::wstring_view name) const;
  // Runs script lines in the host; the lines it printed, with the world's folder as <W>.
  std::vector<std::wstring> Host(const std::wstring& script);
  // GetFileStatusIcons of the files: one line per entry (file, resource id, tooltip) and the result.
  std::vector<std::wstring> Icons(const std::vector<std::wstring>& files);

private:
  [[nodiscard]] std::wstring Normalized(std::wstring line) const;
  void Client(const std::wstring& commandLine) const;

  Timings timings_;
  std::wstring folder_;
  std::wstring workspace_;
  hostsim::ScriptContext context_;
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

} // namespace faults

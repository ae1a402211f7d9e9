// The shell commands of the simulated client and the subcommands that set up its state.
#pragma once

#include "ArgumentSplitting.h"
#include "Output.h"

#include <string>
#include <string_view>
#include <vector>

namespace trcsim {

class WorkspaceCache;

struct Context {
  std::string cwd;                      // absolute, platform form: the workspace of path-less commands
  std::string user;                     // who acts, when not the workspace's owner
  std::string version;                  // what "version" prints, when set
  long long synthStatusLines = -1;      // status answers this many made-up lines, when set
  WorkspaceCache* workspaces = nullptr; // a running shell's, which keeps what it read between commands
};

enum class Ending { Marker, NoMarker, Exit };

struct Answer {
  int code = 0;
  Ending ending = Ending::Marker;
};

// One shell command line: split by the quoting rules, run, answered into `out`.
Answer RunCommandLine(const Context& context, std::string_view line, Sink& out);
Answer RunCommand(const Context& context, const std::vector<Argument>& arguments, Sink& out);

// The subcommands outside the shell ("repository create", "workspace create", ...): arguments
// after the program name. Output lines go to `out`; the result is the process exit code.
int RunSetup(const Context& context, const std::vector<std::string>& arguments, Sink& out);

// About `bytes` bytes of numbered 100-byte ASCII lines (what `_flood` and TRCSIM_FLOOD print).
void WriteFloodLines(Sink& out, long long bytes);

inline constexpr std::string_view DefaultVersion = "8.1.2.4000";

} // namespace trcsim

// Test helper: runs trc-sim as a child process on pipes, the way the plug-in starts its client.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simtest {

using Environment = std::vector<std::pair<std::string, std::string>>;

class SimProcess {
public:
  SimProcess() = default;
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;
  ~SimProcess();

  // `commandLine` is one line in the Windows form: the quoted program, then blank-separated words
  // (on POSIX it is cut at blanks into the arguments). Text is UTF-8; `extra` is added to this
  // process's environment. Standard error shares the output pipe.
  bool Start(const std::string& commandLine, const std::string& workingDirectory, const Environment& extra);
  bool Write(std::string_view bytes);
  void CloseInput();
  // What arrives within `waitMs` (returns at the first bytes); empty when nothing came.
  std::string ReadSome(int waitMs);
  // Reads until the collected text ends with `suffix` or `waitMs` passed; returns all of it.
  std::string ReadUntilSuffix(std::string_view suffix, int waitMs);
  // Reads one framed answer: until the last complete line starts with "CommandResult".
  std::string ReadAnswer(int waitMs);
  std::optional<int> WaitForExit(int waitMs);
  bool Running();
  void Kill();

private:
  struct Handles;
  Handles* handles_ = nullptr;
};

struct Exchange {
  std::string raw;                // the bytes as they came
  std::vector<std::string> lines; // output lines without the marker line
  int code = -1;                  // from the marker line; -1 when none came
};

// Cuts a framed answer into its lines and result code.
Exchange ParseAnswer(std::string raw);
// Writes one command line with CR LF and reads its answer.
Exchange Ask(SimProcess& process, std::string_view command, int waitMs = 20000);

} // namespace simtest

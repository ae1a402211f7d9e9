// End-to-end fixture of the operations: a repository with two workspaces of the simulated client (the
// first is the plug-in's, the second another user's), the built plug-in loaded in-process through the
// host stand-in's library, and the client's transcript of every command line it received.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script.h"

namespace opstest {

// A value in the quotes of a script line, or of a client command line: a quote inside is doubled.
std::wstring Q(std::wstring_view value);

// Native separators for a '/' separated relative path.
std::wstring Native(std::wstring_view relative);

// True where the host stand-in can show real dialogs (always headless on POSIX; a display on Windows).
bool DialogsCanRun();
// The lines without the ones that show a closing dialog's controls.
std::vector<std::wstring> WithoutControlLines(const std::vector<std::wstring>& lines);
// The text that the last shown state of control `id` held, as host-sim prints it (CR, LF escaped).
std::wstring ControlText(const std::vector<std::wstring>& lines, int id);

struct WorldOptions {
  bool partial = false;
  // Environment for the plug-in's process (and so for the client and the tools it starts), set
  // before the client starts.
  std::vector<std::pair<std::wstring, std::wstring>> environment;
  // Script lines run before the object is initialised (preferences, for example).
  std::wstring beforeInit;
};

class OperationsWorld {
public:
  explicit OperationsWorld(WorldOptions options = {});
  ~OperationsWorld();
  OperationsWorld(const OperationsWorld&) = delete;
  OperationsWorld& operator=(const OperationsWorld&) = delete;

  // Paths in the plug-in's workspace, in the second workspace, and in the scratch folder outside both.
  [[nodiscard]] std::wstring In(std::wstring_view relative) const;
  [[nodiscard]] std::wstring InSecond(std::wstring_view relative) const;
  [[nodiscard]] std::wstring Scratch(std::wstring_view relative) const;
  // The system's temporary directory for this world's process (where diffs fetch revisions), and the
  // file into which the recorder writes how it was started (TRELLIC_RECORDER_LOG).
  [[nodiscard]] std::wstring TempDirectory() const { return Scratch(L"tmp"); }
  [[nodiscard]] std::wstring RecorderLog() const { return Scratch(L"recorder.log"); }

  // Files on disk.
  static void Write(const std::wstring& path, std::string_view content);
  [[nodiscard]] static std::string Read(const std::wstring& path);
  [[nodiscard]] static bool Exists(const std::wstring& path);
  static void MakeDirectory(const std::wstring& path);

  // A client command run directly in a workspace (not through the plug-in); its exit code.
  int Client(const std::wstring& workspace, const std::wstring& commandLine) const;
  // The same, with the client's output lines.
  std::vector<std::wstring> ClientLines(const std::wstring& workspace, const std::wstring& commandLine) const;
  // Creates the files in the plug-in's workspace, adds and checks them in (not recorded).
  void Commit(const std::vector<std::wstring>& relatives, std::string_view content = "revision 1\n") const;

  // Sets an environment variable of this process until the world ends.
  void SetEnvironment(const std::wstring& name, const std::wstring& value);

  // Runs script lines in the host; the lines it printed.
  std::vector<std::wstring> Host(const std::wstring& script);
  // The command lines that the client received since the last call.
  std::vector<std::wstring> TakeTranscript();

  hostsim::ScriptContext& context() { return *context_; }
  [[nodiscard]] const std::wstring& workspace() const { return workspace_; }

private:
  std::wstring folder_;
  std::wstring repository_;
  std::wstring workspace_;
  std::wstring second_;
  std::wstring transcript_;
  std::size_t transcriptSeen_ = 0;
  std::unique_ptr<hostsim::ScriptContext> context_;
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> savedEnvironment_;
};

} // namespace opstest

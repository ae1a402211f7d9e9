// Comparing a workspace file with its latest revision in an outside tool, which runs on its own.
#include "commands/WorkspaceCommands.h"
#include "platform/executable.h"
#include "platform/files.h"
#include "platform/process.h"
#include "plugin/DiffCommandLines.h"
#include "plugin/TrellicSourceControl.h"

namespace {

// The tool runs in the host's current directory, and nothing of it is kept: not its pipes, not its
// process, so a long session of diffs holds nothing.
Outcome Launch(const std::wstring& commandLine) {
  StepResult launched = platform::LaunchAndLetGo(commandLine, std::wstring());
  if (!launched.ok) {
    std::wstring reason = std::move(launched.text);
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n')) {
      reason.pop_back(); // the system's message ends with a line break of its own
    }
    return Outcome::Failure(L"Failed to launch merge tool: " + reason);
  }
  return Outcome::Success();
}

} // namespace

void TrellicSourceControl::DiffFile(const StringList& files) {
  const std::vector<std::wstring> array = ToArray(files);
  if (array.size() != 1) {
    return;
  }
  const std::wstring& file = array.front();
  std::wstring temporaryDirectory;
  if (!platform::TemporaryDirectory(temporaryDirectory)) {
    WriteToHostLog(L"Failed to get temp directory for diff");
    return;
  }
  std::wstring revisionFile;
  if (!platform::CreateUniqueTemporaryFile(temporaryDirectory, L"diff", revisionFile)) {
    WriteToHostLog(L"Failed to create file in directory " + temporaryDirectory);
    return;
  }
  diffRevisionFiles_.push_back(revisionFile);
  if (!RunGetFile(session_, file, revisionFile).ok) {
    WriteToHostLog(L"Failed to download latest revision of " + file);
    return;
  }
  if (const Outcome launched = LaunchCompareTool(revisionFile, file); !launched.ok) {
    WriteFailure(launched);
  }
}

Outcome TrellicSourceControl::LaunchCompareTool(const std::wstring& revisionFile,
                                                const std::wstring& workspaceFile) {
  if (UsesWaveViewer(settings_.useWaveViewer, workspaceFile)) {
    return LaunchWaveViewer(revisionFile, workspaceFile);
  }
  const std::wstring tool =
      settings_.mergetoolPath.empty() ? std::wstring(DefaultMergeTool) : settings_.mergetoolPath;
  return Launch(CompareToolCommandLine(tool, revisionFile, workspaceFile));
}

Outcome TrellicSourceControl::LaunchWaveViewer(const std::wstring& revisionFile,
                                               const std::wstring& workspaceFile) {
  const std::wstring program = WaveViewerProgram(platform::ExecutablePath());
  return Launch(WaveViewerCommandLine(program, revisionFile, workspaceFile));
}

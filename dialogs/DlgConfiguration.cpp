#include "dialogs/DlgConfiguration.h"

#include <tuple>
#include <utility>

#include "commands/TextLines.h"
#include "dialogs/DialogMessages.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

namespace {

constexpr const wchar_t* CheckingText = L"Checking connection...";
constexpr const wchar_t* NoProjectText = L"Check the project path. It must be in a Trellic workspace.";
constexpr const wchar_t* NoWorkspaceText = L"The project path is not in a Trellic workspace";
constexpr const wchar_t* UnknownVersionText =
    L"Could not determine Trellic client version. Please check the trc path";
constexpr const wchar_t* LookupFailedText =
    L"Could not look up the workspace of the project path. The workspace setting is kept.";
constexpr const wchar_t* NotRunningText = L"The Trellic SCM client is not running.";

std::wstring VersionText(const ClientVersion& version) {
  return std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
         std::to_wstring(version.patch) + L"." + std::to_wstring(version.build);
}

std::wstring UpdateClientText(const ClientVersion& detected) {
  return L"Please update your Trellic client. Detected version " + VersionText(detected) +
         L". Required version " + VersionText(DlgConfiguration::MinimumClientVersion) + L" or later.";
}

// The status field has room for one line: the lines of a text follow on it, joined by blanks.
std::wstring OneLine(const std::wstring& text) {
  std::wstring line;
  for (const std::wstring& part : SplitLines(text)) {
    // The test is on the text gathered so far, so empty lines at the start add nothing, while one
    // in the middle still adds its blank: "a", "", "b" becomes "a", two blanks and "b".
    if (!line.empty()) {
      line += L' ';
    }
    line += part;
  }
  return line;
}

std::wstring LookupFailedStatus(const Outcome& failure) {
  return OneLine(std::wstring(LookupFailedText) + L"\r\n" + failure.Text());
}

// Each status text stays visible until the dialog closes.
void ShowStatus(HWND window, const std::wstring& text) {
  platform::SetControlText(window, IDC_CONNECTION_STATUS, text);
  platform::ShowControl(window, IDC_CONNECTION_STATUS, true);
}

// Ties a browse button to the field that receives the picked path, with the picker's title and
// whether it picks folders or files.
struct PickButton {
  int buttonId;
  int fieldId;
  const wchar_t* title;
  bool pickFolders;
};

// WindowProc searches this table for the clicked control, so another browse button needs only a
// row here and its controls in the template.
constexpr PickButton PickButtons[] = {
    {IDC_BROWSE_TRC, IDC_TRC_PATH, L"Select location of the trc program", false},
    {IDC_BROWSE_PROJECT, IDC_PROJECT_PATH, L"Select location of the project folder", true},
    {IDC_BROWSE_MERGETOOL, IDC_MERGETOOL_PATH, L"Select location of the mergetool program", false},
};

} // namespace

DlgConfiguration::DlgConfiguration(AK::Wwise::ISourceControlUtilities* utilities, ShellSession* shellSession,
                                   PluginSettings* pluginSettings, ClientRestart restart)
    : hostUtilities(utilities), session(shellSession), settings(pluginSettings), defaultProgramName(L"trc"),
      restart_(std::move(restart)) {}

HINSTANCE DlgConfiguration::GetResourceHandle() const {
  return ThisModule();
}

void DlgConfiguration::GetDialog(UINT& templateId) const {
  templateId = IDD_CONFIGURATION;
}

bool DlgConfiguration::IsSupportedVersion(const ClientVersion& version) {
  const ClientVersion& minimum = MinimumClientVersion;
  return std::tie(version.major, version.minor, version.patch, version.build) >=
         std::tie(minimum.major, minimum.minor, minimum.patch, minimum.build);
}

bool DlgConfiguration::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  return dialogs::GuardedWindowProc([&] {
    if (message == dialogs::InitDialogMessage) {
      FillControls(window);
      return false;
    }
    const int control = dialogs::ClickedControl(message, wParam);
    if (control == dialogs::OkButton) {
      if (settings != nullptr) {
        ReadControls(window, *settings);
      }
      // The host goes on to end the dialog with OK.
      return false;
    }
    if (control == IDC_TEST_CONNECTION) {
      TestConnection(window);
      return true;
    }
    for (const PickButton& button : PickButtons) {
      if (control == button.buttonId) {
        PickInto(window, button.fieldId, button.title, button.pickFolders);
        return true;
      }
    }
    return false;
  });
}

Outcome DlgConfiguration::DetectWorkspace(const std::wstring& projectPath, std::wstring& workspace) const {
  workspace.clear();
  if (projectPath.empty()) {
    return Outcome::Success();
  }
  // A client that is not there cannot tell: that says nothing against the stored workspace.
  if (session == nullptr) {
    return Outcome::Failure(NotRunningText);
  }
  if (!session->Started()) {
    const Outcome& failure = session->StartFailure();
    return failure.ok ? Outcome::Failure(NotRunningText) : failure;
  }
  return QueryWorkspaceFromPath(*session, projectPath, workspace);
}

void DlgConfiguration::FillControls(HWND window) const {
  if (settings == nullptr) {
    return;
  }
  platform::SetControlText(window, IDC_TRC_PATH,
                           settings->trcPath.empty() ? defaultProgramName : settings->trcPath);
  platform::SetControlText(window, IDC_PROJECT_PATH, settings->projectPath);
  platform::SetControlText(window, IDC_MERGETOOL_PATH, settings->mergetoolPath);
  platform::SetChecked(window, IDC_USE_WAVEVIEWER, settings->useWaveViewer);
  // The stored workspace is shown when there is no project path to look up and when the lookup got no
  // answer, which says nothing against it: otherwise the workspace is found again from the project path.
  if (settings->projectPath.empty()) {
    platform::SetControlText(window, IDC_WORKSPACE_PATH, settings->workspacePath);
    return;
  }
  std::wstring workspace;
  if (const Outcome detected = DetectWorkspace(settings->projectPath, workspace); !detected.ok) {
    platform::SetControlText(window, IDC_WORKSPACE_PATH, settings->workspacePath);
    ShowStatus(window, LookupFailedStatus(detected));
    return;
  }
  platform::SetControlText(window, IDC_WORKSPACE_PATH, workspace);
}

// Serves both OK, with the real settings as target, and TestConnection, with a scratch record.
void DlgConfiguration::ReadControls(HWND window, PluginSettings& target) const {
  target.trcPath = platform::ControlText(window, IDC_TRC_PATH, dialogs::TextBufferSize);
  target.projectPath = platform::ControlText(window, IDC_PROJECT_PATH, dialogs::TextBufferSize);
  target.mergetoolPath = platform::ControlText(window, IDC_MERGETOOL_PATH, dialogs::TextBufferSize);
  target.workspacePath = platform::ControlText(window, IDC_WORKSPACE_PATH, dialogs::TextBufferSize);
  target.useWaveViewer = platform::IsChecked(window, IDC_USE_WAVEVIEWER);
}

void DlgConfiguration::TestConnection(HWND window) {
  ShowStatus(window, CheckingText);
  const std::wstring projectPath = platform::ControlText(window, IDC_PROJECT_PATH, dialogs::TextBufferSize);
  if (projectPath.empty() || session == nullptr || !restart_) {
    ShowStatus(window, NoProjectText);
    return;
  }
  // The client restarts in the workspace found before, the one the field still shows. A folder that is
  // not there (the workspace was moved, or a stored value was wrong) cannot be started in: the client
  // starts in the host's folder then, and the lookup below names the workspace of the project path.
  PluginSettings tested;
  ReadControls(window, tested);
  if (platform::QueryPath(tested.workspacePath) != platform::PathState::Directory) {
    tested.workspacePath.clear();
  }
  if (const Outcome started = restart_(tested); !started.ok) {
    // Why, too (the program that was tried and the system's reason), on the field's one line.
    ShowStatus(window, OneLine(started.Text()));
    return;
  }
  // A lookup without an answer leaves the workspace field as it is.
  std::wstring workspace;
  if (const Outcome detected = DetectWorkspace(projectPath, workspace); !detected.ok) {
    ShowStatus(window, LookupFailedStatus(detected));
    return;
  }
  if (workspace.empty()) {
    ShowStatus(window, NoWorkspaceText);
    return;
  }
  ClientVersion version;
  const Outcome versionRead = QueryClientVersion(*session, version);
  if (versionRead.ok && IsSupportedVersion(version)) {
    std::wstring reply;
    const Outcome connection = CheckConnection(*session, reply);
    ShowStatus(window, connection.ok ? reply : connection.Text());
    platform::SetControlText(window, IDC_WORKSPACE_PATH, workspace);
    return;
  }
  ShowStatus(window, versionRead.ok ? UpdateClientText(version) : std::wstring(UnknownVersionText));
}

bool DlgConfiguration::PickPath(HWND owner, const std::wstring& title, bool pickFolders,
                                std::wstring& path) const {
  return platform::PickSucceeded(platform::ShowFileOpenDialog(owner, title, pickFolders, path));
}

void DlgConfiguration::PickInto(HWND window, int fieldId, const wchar_t* title, bool pickFolders) const {
  std::wstring path;
  if (PickPath(window, title, pickFolders, path)) {
    platform::SetControlText(window, fieldId, path);
  }
}

// The configuration dialog (template 2001): the client program, the project root, the merge tool and the
// WaveViewer option, the workspace found from the project path, and a connection test.
#pragma once

#include <functional>
#include <string>

#include "commands/ClientQueries.h"
#include "dialogs/PluginSettings.h"
#include "host/ISourceControlDialogBase.h"
#include "host/ISourceControlUtilities.h"
#include "platform/file_picker.h"
#include "shell/ShellSession.h"

class DlgConfiguration final : public AK::Wwise::ISourceControlDialogBase {
public:
  // Restarts the client with the values of a connection test, as the object that shows the dialog does
  // it; the failure when it could not be started.
  using ClientRestart = std::function<Outcome(const PluginSettings& tested)>;

  DlgConfiguration(AK::Wwise::ISourceControlUtilities* utilities, ShellSession* shellSession,
                   PluginSettings* pluginSettings, ClientRestart restart);

  HINSTANCE GetResourceHandle() const override;
  void GetDialog(UINT& templateId) const override;
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // The oldest client the plug-in works with.
  static constexpr ClientVersion MinimumClientVersion{8, 0, 16, 3876};
  // At least MinimumClientVersion, compared field by field from major to build.
  [[nodiscard]] static bool IsSupportedVersion(const ClientVersion& version);

  // The workspace that holds projectPath, asked of the running client into `workspace`: empty when the
  // client answers that there is none (or there is no path); a failure when there is no client to ask or
  // the lookup got no answer.
  [[nodiscard]] Outcome DetectWorkspace(const std::wstring& projectPath, std::wstring& workspace) const;
  void FillControls(HWND window) const;
  // Each text field with room for 260 characters, then the check box; extraArguments is not touched.
  void ReadControls(HWND window, PluginSettings& target) const;
  // Restarts the client with the values in the dialog and shows the outcome in the status line.
  void TestConnection(HWND window);
  // The system's file-open dialog owned by the configuration window; true when the user picked `path`.
  [[nodiscard]] bool PickPath(HWND owner, const std::wstring& title, bool pickFolders,
                              std::wstring& path) const;

  AK::Wwise::ISourceControlUtilities* hostUtilities; // not owned
  ShellSession* session;                             // not owned
  PluginSettings* settings;                          // not owned; written only on OK
  std::wstring defaultProgramName;

private:
  void PickInto(HWND window, int fieldId, const wchar_t* title, bool pickFolders) const;

  ClientRestart restart_;
};

// Dialog tests: a repository with a workspace of the simulated client in a fresh folder, the host
// stand-in's script context in-process, and what host-sim printed about each dialog, read back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script.h"
#include "shell/ShellSession.h"

// One control as a `dialog: control=...` line showed it.
struct ShownControl {
  std::map<std::wstring, std::wstring> fields; // enabled, visible, focus, checked, selection, limit, ...
  std::wstring text;                           // with CR, LF and tab restored

  [[nodiscard]] bool Is(const std::wstring& field, const std::wstring& value = L"1") const;
};
using ShownDialog = std::map<int, ShownControl>;

// The views in the printed lines: each `dialog-show` and each closing report, in order.
struct DialogReport {
  std::vector<ShownDialog> shown;
  std::vector<long long> results;
  std::vector<ShownDialog> closed;
};
DialogReport ReadReport(const std::vector<std::wstring>& lines);

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override;
  // Skips the test where there is no display to show dialogs on, and fails it where a display is named
  // but no window can be made on it (under wine: a wine server that started without the display).
  static void RequireScreen();
  void TearDown() override;

  // Runs script lines in the test's context; returns the lines printed meanwhile.
  std::vector<std::wstring> Run(const std::wstring& script);
  // Runs the plan (script lines with the user's actions), then shows the dialog through the host.
  std::vector<std::wstring> Show(AK::Wwise::ISourceControlDialogBase& dialog, const std::wstring& plan,
                                 long long* result = nullptr);
  // A session with the simulated client started in the workspace.
  void StartSession(ShellSession& session);
  // Loads the built plug-in with these preferences (an empty one is not set) and initialises it.
  void Initialize(const std::wstring& trcPath, const std::wstring& workspacePath,
                  const std::wstring& project);
  void Initialize();

  // Sets an environment variable for this test only.
  void SetVariable(const std::wstring& name, const std::optional<std::wstring>& value);
  [[nodiscard]] std::vector<std::wstring> Errors() const;
  // The commands the simulated client received since the last call.
  std::vector<std::wstring> Sent();

  // This build's path separator.
  [[nodiscard]] static wchar_t Separator();
  // A '/'-separated path below the folder, in this build's form.
  [[nodiscard]] std::wstring In(std::string_view relative) const;
  // A new workspace (with its own repository when `repositoryName` is given) and a Project folder in it.
  std::wstring CreateWorkspace(std::string_view name, std::string_view repositoryName = {});

  std::wstring folder;
  std::wstring workspace;   // "ws one", with the folder "Project"
  std::wstring projectPath; // workspace/Project
  std::wstring transcript;
  hostsim::ScriptContext context;

private:
  std::map<std::wstring, std::optional<std::wstring>> saved_;
  std::size_t sentSeen_ = 0;
};

// A script argument in double quotes.
std::wstring Quoted(const std::wstring& text);
// Whether any line starts with prefix and holds every part.
bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& prefix,
             const std::vector<std::wstring>& parts = {});
std::string Narrow(const std::wstring& text);

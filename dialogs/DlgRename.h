// The rename dialog (template 2012): the new name of one file, with its folder shown beside it.
#pragma once

#include <cstddef>
#include <string>

#include "host/ISourceControlDialogBase.h"
#include "host/ISourceControlUtilities.h"

class DlgRename final : public AK::Wwise::ISourceControlDialogBase {
public:
  explicit DlgRename(AK::Wwise::ISourceControlUtilities* utilities) : hostUtilities(utilities) {}

  HINSTANCE GetResourceHandle() const override;
  void GetDialog(UINT& templateId) const override;
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // The most characters the user can type into the name field.
  static constexpr std::size_t NewNameLimit = 128;

  AK::Wwise::ISourceControlUtilities* hostUtilities; // not owned
  // Shown in the name field; after OK, what the user typed there.
  std::wstring newName;
  // The file's folder, shown read-only.
  std::wstring location;
};

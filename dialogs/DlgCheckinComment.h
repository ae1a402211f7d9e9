// The checkin comment dialog (template 2005): one multi-line field whose text becomes the comment.
#pragma once

#include <string>

#include "host/ISourceControlDialogBase.h"
#include "host/ISourceControlUtilities.h"

class DlgCheckinComment final : public AK::Wwise::ISourceControlDialogBase {
public:
  explicit DlgCheckinComment(AK::Wwise::ISourceControlUtilities* utilities) : hostUtilities(utilities) {}

  HINSTANCE GetResourceHandle() const override;
  void GetDialog(UINT& templateId) const override;
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  AK::Wwise::ISourceControlUtilities* hostUtilities; // not owned
  // What the user typed, read when OK is pressed; Cancel leaves it empty.
  std::wstring comment;
};

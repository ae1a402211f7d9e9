// The checkout-files dialog (template 2020): the files the host is about to modify that are not checked
// out, with the choice to check them out, to go on without, or to cancel the modification.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ISourceControlDialogBase.h"
#include "host/ISourceControlUtilities.h"

class DlgCheckoutFiles final : public AK::Wwise::ISourceControlDialogBase {
public:
  DlgCheckoutFiles(AK::Wwise::ISourceControlUtilities* utilities, const std::vector<std::wstring>& files);

  HINSTANCE GetResourceHandle() const override;
  void GetDialog(UINT& templateId) const override;
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // Asks the host to show the file names in the placeholder control.
  virtual void FillFileList(HWND window);

  // The values of pressedButton: the id of the button that closed the dialog.
  static constexpr long long CheckoutPressed = 1;
  static constexpr long long CancelPressed = 2;
  static constexpr long long SkipCheckoutPressed = 5;

  // 0 until the first of the three buttons is pressed. The caller decides by it, not by the host's result.
  long long pressedButton = 0;
  AK::Wwise::ISourceControlUtilities* hostUtilities; // not owned
  std::vector<std::wstring> fileNames;
  std::uint32_t fileCount;
};

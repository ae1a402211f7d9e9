/*
 * Shows the copied file names through the host when the dialog opens, then records which of three
 * buttons was pressed first and asks the window to close. The caller reads that choice from
 * `pressedButton` afterwards.
 */
#include "dialogs/DlgCheckoutFiles.h"

#include "dialogs/DialogMessages.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

DlgCheckoutFiles::DlgCheckoutFiles(AK::Wwise::ISourceControlUtilities* utilities,
                                   const std::vector<std::wstring>& files)
    : hostUtilities(utilities), fileNames(files), fileCount(static_cast<std::uint32_t>(files.size())) {}

HINSTANCE DlgCheckoutFiles::GetResourceHandle() const {
  return ThisModule();
}

void DlgCheckoutFiles::GetDialog(UINT& templateId) const {
  templateId = IDD_CHECKOUT_FILES;
}

void DlgCheckoutFiles::FillFileList(HWND window) {
  if (fileCount == 0 || hostUtilities == nullptr) {
    return;
  }
  // The pointers lead into `fileNames`, so that list must not change while the host is using them;
  // the array itself lives only for this call.
  std::vector<const wchar_t*> names;
  names.reserve(fileCount);
  for (std::uint32_t i = 0; i < fileCount; ++i) {
    names.push_back(fileNames[i].c_str());
  }
  hostUtilities->ShowFileList(window, IDC_FILE_LIST, names.data(), fileCount);
}

bool DlgCheckoutFiles::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  return dialogs::GuardedWindowProc([&] {
    if (message == dialogs::InitDialogMessage) {
      FillFileList(window);
      return false;
    }
    const int control = dialogs::ClickedControl(message, wParam);
    const bool choice =
        control == CheckoutPressed || control == CancelPressed || control == SkipCheckoutPressed;
    // Only the first choice counts. Closing a dialog commonly produces a Cancel command, and
    // without the test for 0 that would turn a recorded 5 (skip) into 2 (cancel).
    if (choice && pressedButton == 0) {
      pressedButton = control;
      // "Skip checkout" is no command the host ends a dialog with; the close request ends it for all three.
      platform::PostClose(window);
    }
    return false;
  });
}

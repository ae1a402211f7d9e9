/*
 * Shows a file's folder and name when the dialog opens and copies the edited name back on OK, so
 * location and newName must be set beforehand.
 */
#include "dialogs/DlgRename.h"

#include "dialogs/DialogMessages.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

HINSTANCE DlgRename::GetResourceHandle() const {
  return ThisModule();
}

void DlgRename::GetDialog(UINT& templateId) const {
  templateId = IDD_RENAME;
}

bool DlgRename::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  return dialogs::GuardedWindowProc([&] {
    if (message == dialogs::InitDialogMessage) {
      platform::SetControlText(window, IDC_LOCATION, location);
      platform::LimitText(window, IDC_NEW_NAME, NewNameLimit);
      platform::SetControlText(window, IDC_NEW_NAME, newName);
      platform::FocusControl(window, IDC_NEW_NAME);
      // Selecting comes after the text is set, so that typing replaces the whole old name.
      platform::SelectAllText(window, IDC_NEW_NAME);
      return false;
    }
    if (dialogs::IsClick(message, wParam, dialogs::OkButton)) {
      // Only OK writes newName; after Cancel it still holds the name it came with.
      newName = platform::ControlText(window, IDC_NEW_NAME);
    }
    return false;
  });
}

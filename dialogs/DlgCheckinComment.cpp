/*
 * Puts the focus into the comment field when the dialog opens and copies the field's text into
 * `comment` on OK, where the caller finds it afterwards.
 */
#include "dialogs/DlgCheckinComment.h"

#include "dialogs/DialogMessages.h"
#include "platform/module.h"
#include "platform/window.h"
#include "resources/resource.h"

HINSTANCE DlgCheckinComment::GetResourceHandle() const {
  return ThisModule();
}

void DlgCheckinComment::GetDialog(UINT& templateId) const {
  templateId = IDD_CHECKIN_COMMENT;
}

bool DlgCheckinComment::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  return dialogs::GuardedWindowProc([&] {
    if (message == dialogs::InitDialogMessage) {
      platform::FocusControl(window, IDC_CHECKIN_COMMENT);
      return false;
    }
    if (dialogs::IsClick(message, wParam, dialogs::OkButton)) {
      // Read now, while the control still exists; once the host has ended the dialog there is no
      // field left to read.
      comment = platform::ControlText(window, IDC_CHECKIN_COMMENT);
    }
    // OK is left to the host, which ends the dialog with it.
    return false;
  });
}

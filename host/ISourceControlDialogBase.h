// A dialog of the plug-in as the host shows it: the host creates the window from the plug-in's
// template and passes every message to the dialog's window procedure.
#pragma once

#include "host/HostTypes.h"

namespace AK::Wwise {

class ISourceControlDialogBase {
public:
  // 0: the module whose resources hold the dialog template.
  virtual HINSTANCE GetResourceHandle() const = 0;
  // 1: the numeric id of the dialog template.
  virtual void GetDialog(UINT& templateId) const = 0;
  // 2, 3: context help; the plug-in has none.
  virtual bool HasHelp() const = 0;
  virtual bool Help(HWND window) const = 0;
  // 4: the window procedure; true when the dialog handled the message. The host ends the dialog with
  // OK or Cancel when those commands are left unhandled. result is the host's and is not used.
  virtual bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

protected:
  ~ISourceControlDialogBase() = default;
};

} // namespace AK::Wwise

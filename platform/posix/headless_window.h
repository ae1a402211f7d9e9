// POSIX build: what stands behind a window handle here: a dialog without a screen, supplied by the host.
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_types.h"

// The host stand-in implements this for each dialog it shows and records what the dialog does to it;
// the plug-in reaches it only through platform/window.h and platform/file_picker.h.
struct HWND__ {
  using TimerCallback = void (*)(HWND__* window);

  [[nodiscard]] virtual std::wstring ControlText(int controlId) const = 0;
  virtual void SetControlText(int controlId, const std::wstring& text) = 0;
  virtual void EnableControl(int controlId, bool enabled) = 0;
  virtual void ShowControl(int controlId, bool visible) = 0;
  virtual void SetChecked(int controlId, bool checked) = 0;
  [[nodiscard]] virtual bool IsChecked(int controlId) const = 0;
  virtual void FocusControl(int controlId) = 0;
  // 0 stands for the largest limit.
  virtual void LimitText(int controlId, std::size_t characters) = 0;
  virtual void SelectAllText(int controlId) = 0;
  // May keep text's storage rather than copy it; text is left valid in any state.
  virtual void AppendText(int controlId, std::wstring&& text) = 0;
  virtual void StartTimer(unsigned int timerId, unsigned int intervalMs, TimerCallback callback) = 0;
  virtual void StopTimer(unsigned int timerId) = 0;
  virtual void PostClose() = 0;
  virtual void SetUserData(void* data) = 0;
  [[nodiscard]] virtual void* UserData() const = 0;
  // The file-open dialog owned by this window: a system result code (0 when a path was chosen).
  virtual long PickPath(const std::wstring& title, bool pickFolders, std::wstring& path) = 0;

protected:
  ~HWND__() = default;
};

using HeadlessWindow = HWND__;

// POSIX build: forwards every window call to the headless window that the host put behind the handle.
#include "platform/window.h"

#include <utility>

#include "platform/posix/headless_window.h"

namespace platform {

// Each function turns its handle into one method call on the window object behind it and keeps no
// state here. The handle is dereferenced unchecked, so it must be non-null and point to a live
// window.
std::wstring ControlText(HWND window, int controlId) {
  return window->ControlText(controlId);
}

// The capacity counts a terminator, so at most capacity - 1 characters come back: with capacity 4,
// "abcd" is cut to "abc" while "abc" stays whole.
std::wstring ControlText(HWND window, int controlId, std::size_t capacity) {
  // Without this exit, capacity - 1 would wrap round to the largest size.
  if (capacity == 0) {
    return {};
  }
  std::wstring text = window->ControlText(controlId);
  if (text.size() >= capacity) {
    text.resize(capacity - 1);
  }
  return text;
}

void SetControlText(HWND window, int controlId, const std::wstring& text) {
  window->SetControlText(controlId, text);
}
void EnableControl(HWND window, int controlId, bool enabled) {
  window->EnableControl(controlId, enabled);
}
void ShowControl(HWND window, int controlId, bool visible) {
  window->ShowControl(controlId, visible);
}
void SetChecked(HWND window, int controlId, bool checked) {
  window->SetChecked(controlId, checked);
}
bool IsChecked(HWND window, int controlId) {
  return window->IsChecked(controlId);
}
void FocusControl(HWND window, int controlId) {
  window->FocusControl(controlId);
}
void LimitText(HWND window, int controlId, std::size_t characters) {
  window->LimitText(controlId, characters);
}
void SelectAllText(HWND window, int controlId) {
  window->SelectAllText(controlId);
}
void AppendText(HWND window, int controlId, const std::wstring& text) {
  // The explicit copy leaves the caller's string intact and gives the window an rvalue, as the
  // other overload does.
  window->AppendText(controlId, std::wstring(text));
}
void AppendText(HWND window, int controlId, std::wstring&& text) {
  // No copy is made here; callers must not rely on the string's content afterwards.
  window->AppendText(controlId, std::move(text));
}

void StartTimer(HWND window, unsigned int timerId, unsigned int intervalMs, TimerCallback callback) {
  window->StartTimer(timerId, intervalMs, callback);
}

void StopTimer(HWND window, unsigned int timerId) {
  window->StopTimer(timerId);
}
void PostClose(HWND window) {
  window->PostClose();
}
void SetUserData(HWND window, void* data) {
  window->SetUserData(data);
}
void* UserData(HWND window) {
  return window->UserData();
}

} // namespace platform

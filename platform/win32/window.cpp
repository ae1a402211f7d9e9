// Windows build: GetDlgItem, the dialog item calls, edit control messages, SetTimer and KillTimer.
#include "platform/window.h"

#include <map>
#include <utility>
#include <vector>

#include <windows.h>

namespace platform {

namespace {

HWND Control(HWND window, int controlId) {
  return GetDlgItem(window, controlId);
}

// The system calls a timer procedure with the window and the timer id only, so the callback of each
// running timer is kept here. Timers run on the window's own thread: no lock is needed.
std::map<std::pair<HWND, UINT_PTR>, TimerCallback>& TimerCallbacks() {
  // The window is part of the key, so two dialogs can use the same timer id without replacing each
  // other's callback.
  static std::map<std::pair<HWND, UINT_PTR>, TimerCallback> callbacks;
  return callbacks;
}

void CALLBACK TimerThunk(HWND window, UINT, UINT_PTR timerId, DWORD) {
  // A tick may arrive after its entry was erased. Looking it up with find ignores such a tick,
  // where operator[] would insert a null callback and call it.
  const auto found = TimerCallbacks().find({window, timerId});
  if (found != TimerCallbacks().end()) {
    // The callback may stop its own timer, which erases this entry; the iterator must not be used
    // after the call.
    found->second(window);
  }
}

} // namespace

std::wstring ControlText(HWND window, int controlId) {
  // The length leaves out the terminator, hence the + 1: five characters ask for a capacity of 6.
  // A missing control gives length 0, capacity 1 and an empty text.
  const int length = GetWindowTextLengthW(Control(window, controlId));
  return ControlText(window, controlId, static_cast<std::size_t>(length < 0 ? 0 : length) + 1);
}

std::wstring ControlText(HWND window, int controlId, std::size_t capacity) {
  if (capacity == 0) {
    return {};
  }
  std::vector<wchar_t> buffer(capacity, L'\0');
  const UINT length = GetDlgItemTextW(window, controlId, buffer.data(), static_cast<int>(capacity));
  // The length is the count copied without the terminator, so the unused rest of the buffer stays
  // out of the result.
  return std::wstring(buffer.data(), length);
}

void SetControlText(HWND window, int controlId, const std::wstring& text) {
  SetDlgItemTextW(window, controlId, text.c_str());
}

void EnableControl(HWND window, int controlId, bool enabled) {
  EnableWindow(Control(window, controlId), enabled);
}

void ShowControl(HWND window, int controlId, bool visible) {
  ShowWindow(Control(window, controlId), visible ? SW_SHOW : SW_HIDE);
}

void SetChecked(HWND window, int controlId, bool checked) {
  CheckDlgButton(window, controlId, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND window, int controlId) {
  // The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
  return IsDlgButtonChecked(window, controlId) == BST_CHECKED;
}

void FocusControl(HWND window, int controlId) {
  SetFocus(Control(window, controlId));
}

void LimitText(HWND window, int controlId, std::size_t characters) {
  SendDlgItemMessageW(window, controlId, EM_SETLIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void SelectAllText(HWND window, int controlId) {
  SendDlgItemMessageW(window, controlId, EM_SETSEL, 0, -1);
}

void AppendText(HWND window, int controlId, const std::wstring& text) {
  const HWND control = Control(window, controlId);
  const int end = GetWindowTextLengthW(control);
  // Equal start and end make the selection empty, so the replacement below inserts at the end and
  // overwrites nothing.
  SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(control, EM_SCROLLCARET, 0, 0);
  SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// The control copies the text; the string keeps its storage for the caller's next append.
void AppendText(HWND window, int controlId, std::wstring&& text) {
  // Passing an rvalue here would select this same overload again and recurse without end.
  AppendText(window, controlId, static_cast<const std::wstring&>(text));
}

void StartTimer(HWND window, unsigned int timerId, unsigned int intervalMs, TimerCallback callback) {
  // Stored before the timer starts, so that each tick finds its callback; a failed start takes it
  // out again. The window must not be null, as the system would then choose an id of its own and
  // the lookup would miss.
  TimerCallbacks()[{window, timerId}] = callback;
  if (SetTimer(window, timerId, intervalMs, TimerThunk) == 0) {
    TimerCallbacks().erase({window, timerId});
  }
}

void StopTimer(HWND window, unsigned int timerId) {
  // KillTimer leaves ticks that are already queued; with the entry erased, TimerThunk drops them.
  KillTimer(window, timerId);
  TimerCallbacks().erase({window, timerId});
}

void PostClose(HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void SetUserData(HWND window, void* data) {
  // Only the raw pointer is kept: the window does not own the object, which must outlive every use
  // through UserData.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
}

void* UserData(HWND window) {
  return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace platform

// A dialog window as the plug-in's dialogs use it: the texts and states of its controls, timers, closing
// and the dialog object that the window carries. Controls are named by their ids in the template.
#pragma once

#include <cstddef>
#include <string>

#include "platform/host_types.h"

namespace platform {

// Called on the window's own thread each time a timer of the window is due.
using TimerCallback = void (*)(HWND window);

// For LimitText: as many characters as the system allows in the control.
inline constexpr std::size_t LargestTextLimit = 0;

// The control's whole text.
[[nodiscard]] std::wstring ControlText(HWND window, int controlId);
// The control's text, cut to capacity - 1 characters as a buffer of capacity characters would hold it.
[[nodiscard]] std::wstring ControlText(HWND window, int controlId, std::size_t capacity);
void SetControlText(HWND window, int controlId, const std::wstring& text);
void EnableControl(HWND window, int controlId, bool enabled);
void ShowControl(HWND window, int controlId, bool visible);
void SetChecked(HWND window, int controlId, bool checked);
[[nodiscard]] bool IsChecked(HWND window, int controlId);
void FocusControl(HWND window, int controlId);
// The most characters the user (and AppendText) can put into an edit control.
void LimitText(HWND window, int controlId, std::size_t characters);
void SelectAllText(HWND window, int controlId);
// Puts the caret after the last character of an edit control, scrolls it into view and replaces the
// (empty) selection by text.
void AppendText(HWND window, int controlId, const std::wstring& text);
// The same, where the control may keep the text's storage instead of copying it (a long text is then
// written once); text is left valid, in any state, and may keep its storage for the next append.
void AppendText(HWND window, int controlId, std::wstring&& text);

// A timer of the window; starting a running id again replaces its interval and callback.
void StartTimer(HWND window, unsigned int timerId, unsigned int intervalMs, TimerCallback callback);
void StopTimer(HWND window, unsigned int timerId);

// Asks the window to close, as the close box would, once the current message has been handled.
void PostClose(HWND window);

void SetUserData(HWND window, void* data);
[[nodiscard]] void* UserData(HWND window);

} // namespace platform

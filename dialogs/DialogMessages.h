// What the dialogs read from the window messages that the host passes on, and the guard that keeps
// every exception inside a window procedure or timer callback: both are called by the host.
#pragma once

#include <cstddef>

#include "host/HostTypes.h"
#include "host/HostValues.h"

namespace dialogs {

using AK::Wwise::CancelButton;
using AK::Wwise::CommandMessage;
using AK::Wwise::InitDialogMessage;
using AK::Wwise::OkButton;

// Paths and preference values pass through the host's buffers of this many characters.
inline constexpr std::size_t TextBufferSize = AK::Wwise::TextBufferCharacters;

// A command message whose notification code is 0 (a button click) from `controlId`.
[[nodiscard]] constexpr bool IsClick(UINT message, WPARAM wParam, int controlId) {
  const auto notification = (wParam >> 16) & 0xFFFF;
  const auto control = wParam & 0xFFFF;
  return message == CommandMessage && notification == 0 && control == static_cast<WPARAM>(controlId & 0xFFFF);
}

// The control of a click (a command message with notification 0), or 0 for every other message.
[[nodiscard]] constexpr int ClickedControl(UINT message, WPARAM wParam) {
  if (message != CommandMessage || ((wParam >> 16) & 0xFFFF) != 0) {
    return 0;
  }
  return static_cast<int>(wParam & 0xFFFF);
}

// The window procedure's answer, or "not handled" when its body throws.
template <typename Body> bool GuardedWindowProc(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return false;
  }
}

template <typename Body> void GuardedCallback(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

} // namespace dialogs

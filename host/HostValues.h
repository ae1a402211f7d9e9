// The numbers the host and the plug-in agree on beside the interfaces: the size of the host's text
// buffers, the window messages it passes to a dialog, and the values of its message boxes (the system's
// own values, as the host hands them on).
#pragma once

namespace AK::Wwise {

// Paths and preference values pass through buffers of this many characters, so each holds at most one
// fewer.
inline constexpr unsigned int TextBufferCharacters = 260;
inline constexpr unsigned int MaxTextCharacters = TextBufferCharacters - 1;

// The window messages of a dialog that the plug-in reads, and the buttons that end a dialog.
inline constexpr unsigned int InitDialogMessage = 0x110;
inline constexpr unsigned int CommandMessage = 0x111;
inline constexpr int OkButton = 1;
inline constexpr int CancelButton = 2;

// Message box styles, and the answer of its Yes button.
inline constexpr unsigned int YesNoButtons = 4;
inline constexpr unsigned int ErrorIcon = 16;
inline constexpr int AnswerYes = 6;

} // namespace AK::Wwise

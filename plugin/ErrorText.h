// The text by which a failed system call on a file is reported in the host's log.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

// "Error <code>: '<message>'": the message as the system gives it, its line break included, or
// "Unknown" when the system has none or the code is 0.
[[nodiscard]] std::wstring ErrorCodeText(platform::SystemErrorCode code, std::wstring_view message);

// ErrorCodeText of the calling thread's last system error: call it right after the failed call.
[[nodiscard]] std::wstring LastErrorText();

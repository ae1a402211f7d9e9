// The system's own error codes and their messages, as the failure texts of the client session use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/step_result.h"

namespace platform {

// The calling thread's last system error (GetLastError on Windows, errno elsewhere).
using SystemErrorCode = std::uint32_t;

[[nodiscard]] SystemErrorCode LastSystemError();

// The system's message for a code, as the system writes it (Windows messages end with CR LF); empty
// when the system has none.
[[nodiscard]] std::wstring SystemMessage(SystemErrorCode code);

// The failure of a system call, its text "Method <name> failed. <message>" for the calling thread's last
// error (or for `code`): call it right after the failing call, before anything else can overwrite the
// error.
StepResult SystemFailure(std::wstring_view functionName);
StepResult SystemFailure(std::wstring_view functionName, SystemErrorCode code);

} // namespace platform

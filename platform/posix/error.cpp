// POSIX build: errno and strerror.
#include "platform/error.h"

#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace platform {

SystemErrorCode LastSystemError() {
  // Later library calls may overwrite errno, so SystemFailure reads it before building its text.
  return static_cast<SystemErrorCode>(errno);
}

std::wstring SystemMessage(SystemErrorCode code) {
  // The returned buffer may be reused by the next strerror call, so the text is converted at once.
  const char* message = std::strerror(static_cast<int>(code));
  return message == nullptr ? std::wstring() : FromUtf8(message);
}

} // namespace platform

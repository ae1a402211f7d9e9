// POSIX build: errno and strerror.
#include "platform/error.h"

#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace platform {

SystemErrorCode LastSystemError() {
  return static_cast<SystemErrorCode>(errno);
}

void SetLastSystemError(SystemErrorCode code) {
  errno = static_cast<int>(code);
}

std::wstring SystemMessage(SystemErrorCode code) {
  const char* message = std::strerror(static_cast<int>(code));
  return message == nullptr ? std::wstring() : FromUtf8(message);
}

StepResult SystemErrorText(std::wstring_view functionName) {
  return SystemErrorText(functionName, LastSystemError());
}

StepResult SystemErrorText(std::wstring_view functionName, SystemErrorCode code) {
  std::wstring text = L"Method ";
  text.append(functionName);
  text.append(L" failed. ");
  text.append(SystemMessage(code));
  return StepResult::Failure(std::move(text));
}

} // namespace platform

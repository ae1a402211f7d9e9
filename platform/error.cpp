// The failure text of a system call, the same on every system: only the message comes from the system.
#include "platform/error.h"

namespace platform {

StepResult SystemFailure(std::wstring_view functionName) {
  return SystemFailure(functionName, LastSystemError());
}

StepResult SystemFailure(std::wstring_view functionName, SystemErrorCode code) {
  std::wstring text = L"Method ";
  text.append(functionName);
  text.append(L" failed. ");
  text.append(SystemMessage(code));
  return StepResult::Failure(std::move(text));
}

} // namespace platform

// Windows build: GetLastError and the system message table (FormatMessage).
#include "platform/error.h"

#include <windows.h>

namespace platform {

SystemErrorCode LastSystemError() {
  return GetLastError();
}

std::wstring SystemMessage(SystemErrorCode code) {
  wchar_t buffer[256] = {};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      code, 0x400, buffer, 256, nullptr);
  return std::wstring(buffer, length);
}

} // namespace platform

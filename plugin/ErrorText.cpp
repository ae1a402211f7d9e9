// The error text of a failed system call on a file.
#include "plugin/ErrorText.h"

#include <cstdint>

std::wstring ErrorCodeText(platform::SystemErrorCode code, std::wstring_view message) {
  const std::wstring_view shown = code == 0 || message.empty() ? std::wstring_view(L"Unknown") : message;
  // The code is printed as the signed number that the system's own formats show.
  std::wstring text = L"Error " + std::to_wstring(static_cast<std::int32_t>(code)) + L": '";
  text.append(shown);
  text += L"'";
  return text;
}

std::wstring LastErrorText() {
  const platform::SystemErrorCode code = platform::LastSystemError();
  return ErrorCodeText(code, platform::SystemMessage(code));
}

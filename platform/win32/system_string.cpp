// Windows build: system strings from the system's string allocator.
#include "platform/system_string.h"

#include <oleauto.h>

BSTR AllocSystemString(std::wstring_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void FreeSystemString(BSTR text) {
  SysFreeString(text);
}

std::wstring_view SystemStringView(BSTR text) {
  if (text == nullptr) {
    return {};
  }
  return {text, SysStringLen(text)};
}

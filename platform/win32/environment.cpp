// Windows build: GetEnvironmentVariable and SetEnvironmentVariable (the block CreateProcess passes on).
#include "platform/environment.h"

#include <windows.h>

namespace platform {

// Reads, sets and removes variables of this process, copying each name first because a view need
// not end in a null.
std::optional<std::wstring> EnvironmentValue(std::wstring_view name) {
  const std::wstring key(name);
  const DWORD needed = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (needed == 0) {
    return std::nullopt;
  }
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), needed);
  // The size asked for first includes the terminator, the second result does not: "abc" needs 4
  // and is trimmed to 3.
  value.resize(length);
  return value;
}

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::wstring key(name);
  if (!value) {
    // A null value deletes the variable.
    return SetEnvironmentVariableW(key.c_str(), nullptr) != 0;
  }
  const std::wstring text(*value);
  return SetEnvironmentVariableW(key.c_str(), text.c_str()) != 0;
}

wchar_t SearchPathSeparator() {
  return L';';
}

} // namespace platform

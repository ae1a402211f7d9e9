// Windows: GetEnvironmentVariable and SetEnvironmentVariable (the block CreateProcess passes on), and
// GetProcessHandleCount; a process that ended leaves nothing to reap here.
#include "TestOs.h"

#include <windows.h>

namespace testing_support {

std::optional<std::wstring> EnvironmentValue(std::wstring_view name) {
  const std::wstring key(name);
  const DWORD needed = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (needed == 0) {
    return std::nullopt;
  }
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), needed);
  value.resize(length);
  return value;
}

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::wstring key(name);
  if (!value) {
    return SetEnvironmentVariableW(key.c_str(), nullptr) != 0;
  }
  const std::wstring text(*value);
  return SetEnvironmentVariableW(key.c_str(), text.c_str()) != 0;
}

wchar_t SearchPathSeparator() {
  return L';';
}

std::size_t OpenHandleCount() {
  DWORD count = 0;
  return GetProcessHandleCount(GetCurrentProcess(), &count) != 0 ? count : 0;
}

std::size_t ZombieChildCount() {
  return 0;
}

} // namespace testing_support

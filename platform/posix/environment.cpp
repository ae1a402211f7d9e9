// POSIX build: getenv, setenv and unsetenv.
#include "platform/environment.h"

#include <cstdlib>

#include "platform/text.h"

namespace platform {

// Reads, sets and removes variables of this process, passing names and values to the system as
// UTF-8.
std::optional<std::wstring> EnvironmentValue(std::wstring_view name) {
  const char* value = std::getenv(ToUtf8(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return FromUtf8(value);
}

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::string key = ToUtf8(name);
  // No value removes the variable; an empty value keeps it, set to an empty string.
  if (!value) {
    return unsetenv(key.c_str()) == 0;
  }
  return setenv(key.c_str(), ToUtf8(*value).c_str(), 1) == 0;
}

wchar_t SearchPathSeparator() {
  return L':';
}

} // namespace platform

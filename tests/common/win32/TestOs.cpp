// Windows: GetProcessHandleCount; a process that ended leaves nothing to reap here.
#include "TestOs.h"

#include <windows.h>

namespace testing_support {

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

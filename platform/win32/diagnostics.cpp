// Windows build: GetProcessHandleCount; a process that ended leaves nothing to reap here.
#include "platform/diagnostics.h"

#include <windows.h>

namespace platform {

std::size_t OpenHandleCount() {
  DWORD count = 0;
  return GetProcessHandleCount(GetCurrentProcess(), &count) != 0 ? count : 0;
}

std::size_t ZombieChildCount() {
  return 0;
}

} // namespace platform

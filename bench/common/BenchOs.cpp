// The benchmarks' own system call: one ReadFile that waits (Windows), poll before the pipe's own read
// (POSIX).
#include "BenchOs.h"

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#else
#include <poll.h>

#include <cerrno>
#endif

namespace bench {

#if defined(_WIN32)

bool ReadBlocking(platform::PipeReader& pipe, char* buffer, std::size_t capacity, std::size_t& count) {
  count = 0;
  DWORD got = 0;
  if (!pipe.IsOpen() ||
      !ReadFile(reinterpret_cast<HANDLE>(pipe.native()), buffer,
                static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30)), &got, nullptr)) {
    return false;
  }
  count = got;
  return true;
}

#else

bool ReadBlocking(platform::PipeReader& pipe, char* buffer, std::size_t capacity, std::size_t& count) {
  pollfd waiting{static_cast<int>(pipe.native()), POLLIN, 0};
  while (pipe.IsOpen() && poll(&waiting, 1, -1) < 0 && errno == EINTR) {
  }
  return pipe.ReadAvailable(buffer, capacity, count).ok;
}

#endif

} // namespace bench

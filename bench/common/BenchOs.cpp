// The benchmarks' own system calls: SetEnvironmentVariable and one ReadFile that waits (Windows),
// setenv and poll before the pipe's own read (POSIX).
#include "BenchOs.h"

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <string>
#else
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#endif

namespace bench {

#if defined(_WIN32)

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::wstring key(name);
  if (!value) {
    return SetEnvironmentVariableW(key.c_str(), nullptr) != 0;
  }
  const std::wstring text(*value);
  return SetEnvironmentVariableW(key.c_str(), text.c_str()) != 0;
}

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

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::string key = platform::ToUtf8(name);
  if (!value) {
    return unsetenv(key.c_str()) == 0;
  }
  return setenv(key.c_str(), platform::ToUtf8(*value).c_str(), 1) == 0;
}

bool ReadBlocking(platform::PipeReader& pipe, char* buffer, std::size_t capacity, std::size_t& count) {
  pollfd waiting{static_cast<int>(pipe.native()), POLLIN, 0};
  while (pipe.IsOpen() && poll(&waiting, 1, -1) < 0 && errno == EINTR) {
  }
  return pipe.ReadAvailable(buffer, capacity, count).ok;
}

#endif

} // namespace bench

// POSIX build: the /proc/self/exe link (Linux), else empty.
#include "platform/executable.h"

#include <string>
#include <vector>

#include <unistd.h>

#include "platform/text.h"

namespace platform {

// Reads the link into a buffer that doubles until the target fits; a failure gives an empty path.
std::wstring ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      return {};
    }
    // readlink cuts a long target without an error, so 256 bytes in a buffer of 256 means another
    // try with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return FromUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    }
    if (buffer.size() >= 65536) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

} // namespace platform

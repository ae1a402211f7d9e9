// POSIX build: TMPDIR, mkstemp, stat and unlink.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/seam.h"
#include "platform/text.h"

namespace platform {

// Finds the temporary directory, creates unique files, classifies paths and removes files. Paths
// go to the system as UTF-8, and the seam can make all but the removal fail before the system is
// asked.
bool TemporaryDirectory(std::wstring& directory) {
  if (seam::ShouldFail(seam::Call::TempDirectory)) {
    return false;
  }
  const char* value = std::getenv("TMPDIR");
  std::string path = value != nullptr && *value != '\0' ? value : "/tmp";
  if (path.back() != '/') {
    path.push_back('/');
  }
  std::wstring wide = FromUtf8(path);
  // The limit counts wide characters, with the closing slash included.
  if (wide.empty() || wide.size() > 260) {
    return false;
  }
  directory = std::move(wide);
  return true;
}

bool CreateUniqueTemporaryFile(const std::wstring& directory, std::wstring_view prefix, std::wstring& path) {
  if (seam::ShouldFail(seam::Call::TempFileCreate)) {
    return false;
  }
  std::string pattern = ToUtf8(directory);
  if (!pattern.empty() && pattern.back() != '/') {
    pattern.push_back('/');
  }
  pattern += ToUtf8(prefix);
  pattern += "XXXXXX";
  // mkstemp replaces the six X in place and creates the file, which reserves the name; it stays on
  // disk, empty, after the descriptor is closed.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    return false;
  }
  (void)close(fd);
  path = FromUtf8(pattern);
  return true;
}

PathState QueryPath(const std::wstring& path) {
  struct stat info {};
  // stat follows links: a link to a directory counts as a directory, and a dangling one as
  // missing.
  if (seam::ShouldFail(seam::Call::AttributeQuery) || stat(ToUtf8(path).c_str(), &info) != 0) {
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return PathState::Missing;
    default:
      // With EACCES, for example, the path may still exist, so it is not called missing.
      return PathState::Unknown;
    }
  }
  return S_ISDIR(info.st_mode) ? PathState::Directory : PathState::File;
}

bool RemoveFile(const std::wstring& path) {
  return unlink(ToUtf8(path).c_str()) == 0;
}

} // namespace platform

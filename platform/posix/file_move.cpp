// POSIX build: renameat2 without replacing, else link and unlink, never a replacing rename.
#include "platform/file_move.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"

namespace platform {

namespace {

// -1 with errno when the move failed for a reason of its own; 0 when done; 1 when this way of
// moving is not available here and another must be tried.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  return errno == EINVAL || errno == ENOSYS ? 1 : -1;
#else
  (void)from;
  (void)to;
  return 1;
#endif
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

} // namespace

bool MoveWithoutReplacing(const std::wstring& from, const std::wstring& to) {
  const std::string source = ToUtf8(from);
  const std::string destination = ToUtf8(to);
  const int renamed = RenameNoReplace(source, destination);
  if (renamed != 1) {
    return renamed == 0;
  }
  struct stat info {};
  if (lstat(source.c_str(), &info) != 0) {
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    // A hard link refuses an existing destination by itself (EEXIST); a file system without hard
    // links falls through to the check below.
    if (link(source.c_str(), destination.c_str()) == 0) {
      if (unlink(source.c_str()) == 0) {
        return true;
      }
      const int error = errno;
      (void)unlink(destination.c_str());
      errno = error;
      return false;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
      return false;
    }
  }
  if (Exists(destination)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(source.c_str(), destination.c_str()) == 0;
}

} // namespace platform

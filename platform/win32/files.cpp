// Windows build: GetTempPath, GetTempFileName, GetFileAttributes and DeleteFile.
#include "platform/files.h"

#include <windows.h>

#include "platform/seam.h"

namespace platform {

// The directory is left unchanged on failure, and both failures show in the one length: 0 when the
// call fails, or the size needed, terminator included, when the path does not fit. A result of 300
// is therefore a request for room and not a count of characters in the buffer.
bool TemporaryDirectory(std::wstring& directory) {
  wchar_t buffer[261] = {};
  const DWORD length = seam::ShouldFail(seam::Call::TempDirectory) ? 0 : GetTempPathW(260, buffer);
  if (length < 1 || length > 260) {
    return false;
  }
  directory.assign(buffer, length);
  return true;
}

bool CreateUniqueTemporaryFile(const std::wstring& directory, std::wstring_view prefix, std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  const std::wstring prefixText(prefix);
  // The 0 makes the system choose the name and create the file, so on success an empty file exists
  // that the caller has to remove.
  if (seam::ShouldFail(seam::Call::TempFileCreate) ||
      GetTempFileNameW(directory.c_str(), prefixText.c_str(), 0, buffer) == 0) {
    return false;
  }
  path = buffer;
  return true;
}

PathState QueryPath(const std::wstring& path) {
  const DWORD attributes = seam::ShouldFail(seam::Call::AttributeQuery) ? INVALID_FILE_ATTRIBUTES
                                                                        : GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathState::Directory : PathState::File;
  }
  // Only errors that show nothing can exist at this path count as Missing. Others, such as access
  // denied (5), give Unknown, since something may be there.
  switch (GetLastError()) {
  case ERROR_FILE_NOT_FOUND:    // 2
  case ERROR_PATH_NOT_FOUND:    // 3
  case ERROR_INVALID_DRIVE:     // 15
  case ERROR_NOT_READY:         // 21
  case ERROR_BAD_NETPATH:       // 53
  case ERROR_INVALID_PARAMETER: // 87
  case ERROR_INVALID_NAME:      // 123
  case ERROR_BAD_PATHNAME:      // 161
    return PathState::Missing;
  default:
    return PathState::Unknown;
  }
}

bool RemoveFile(const std::wstring& path) {
  return DeleteFileW(path.c_str()) != 0;
}

} // namespace platform

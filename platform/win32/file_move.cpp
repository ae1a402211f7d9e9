// Windows build: MoveFile, which refuses an existing destination by itself.
#include "platform/file_move.h"

#include <windows.h>

namespace platform {

bool MoveWithoutReplacing(const std::wstring& from, const std::wstring& to) {
  return MoveFileW(from.c_str(), to.c_str()) != 0;
}

} // namespace platform

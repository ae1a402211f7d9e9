// The system's file-open dialog, for choosing a file or a folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_types.h"

namespace platform {

// A system result code: negative values are failures (a cancelled choice is one).
using PickResult = std::int32_t;

[[nodiscard]] inline bool PickSucceeded(PickResult result) {
  return result >= 0;
}

// Shows the file-open dialog owned by `owner` under `title`, for a folder when pickFolders is set. The
// result is that of the last step that ran; on success `path` is the chosen file-system path.
[[nodiscard]] PickResult ShowFileOpenDialog(HWND owner, const std::wstring& title, bool pickFolders,
                                            std::wstring& path);

} // namespace platform

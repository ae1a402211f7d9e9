// Moving a file or directory on disk without ever replacing what already lies at the destination.
#pragma once

#include <string>

namespace platform {

// The system's plain move of `from` to `to`. It fails when anything exists at `to`; on failure the
// calling thread's last system error (LastSystemError) says why, so read it at once.
[[nodiscard]] bool MoveWithoutReplacing(const std::wstring& from, const std::wstring& to);

} // namespace platform

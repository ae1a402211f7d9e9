// The temporary directory, unique temporary files, and what the system's attribute query says of a path.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The user's temporary directory with its final separator. False when the system gives none, or one
// that is not between 1 and 260 characters long.
[[nodiscard]] bool TemporaryDirectory(std::wstring& directory);

// Creates a new empty file with a unique name made by the system from `prefix` in `directory` and
// gives its full path. False when the system cannot create one.
[[nodiscard]] bool CreateUniqueTemporaryFile(const std::wstring& directory, std::wstring_view prefix,
                                             std::wstring& path);

enum class PathState {
  Missing, // the query failed because nothing is there (not found, no such path, bad name ...)
  File,    // something that is not a directory
  Directory,
  Unknown, // the query failed for another reason (access denied, sharing violation ...)
};

// The system's attribute query for `path`.
[[nodiscard]] PathState QueryPath(const std::wstring& path);

// Deletes a file; false when the system refuses.
bool RemoveFile(const std::wstring& path);

} // namespace platform

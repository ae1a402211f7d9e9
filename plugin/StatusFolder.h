// Which folder's status answers for a list of files: the deepest one that holds them all, so that a
// right-click on two files of a folder costs the client that folder, not the whole project.
#pragma once

#include <span>
#include <string_view>

#include "commands/StatusFlags.h"
#include "platform/path_style.h"

// The deepest folder that holds every one of `files` (NUL-terminated texts), as the first of them spells
// it: each file's parent folder, compared as the file system compares names, cut back to the longest one
// they all share. Reading stops as soon as what they share is no longer below `root`; `root` itself, as
// given, when they share nothing below it (and for no file at all).
[[nodiscard]] std::wstring_view StatusFolderOf(std::span<const wchar_t* const> files, std::wstring_view root,
                                               wchar_t separator = platform::PathSeparator);

// Whether a file's state in the status of a folder below the project root may differ from the one the
// root's status gives: a private or missing file may be one half of a move made on disk, which the
// client pairs only when both halves lie below the status root.
[[nodiscard]] constexpr bool MayBeHalfOfALocalMove(StatusFlags flags) {
  return HasAny(flags, StatusFlags::Private | StatusFlags::LocallyDeleted);
}

// Paths as the workspace sees them: relative to its root, and how deep a path lies. Both use this
// build's path separator, the form of the host's own file names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `path` below `root` with a leading separator (\Audio\a.wav for C:\WS\Audio\a.wav under C:\WS),
// compared with the root in the letter case of the status match (FoldLetterCase) and keeping the rest
// as written. A single separator when either is empty, when the path does not start with the root, or
// when nothing follows it. The root does not have to end at a path boundary: C:\WSX\a.wav under C:\WS
// gives X\a.wav.
[[nodiscard]] std::wstring WorkspaceRelativePath(std::wstring_view path, std::wstring_view root);

// The same as a view into `path`, or into a static separator text; nothing is allocated.
[[nodiscard]] std::wstring_view WorkspaceRelativeView(std::wstring_view path, std::wstring_view root);

// How many leading characters of a path under `root` the relative path drops: the root without one
// separator at its end.
[[nodiscard]] std::size_t WorkspaceRootLength(std::wstring_view root);

// The number of runs of separators in `path`: a doubled separator counts once.
[[nodiscard]] std::size_t BackslashDepth(std::wstring_view path);

// True when `path` is `folder` itself or lies below it: letter case ignored as for the relative path,
// a run of separators read as one, a separator at the end of either ignored. False for an empty folder.
[[nodiscard]] bool PathWithin(std::wstring_view path, std::wstring_view folder);

// Status queries: one status command each, run through the session and parsed.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "commands/StatusFlags.h"
#include "commands/StatusParsing.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// The headline of a status command that the client answered with a result code other than 0 (the path
// is none of its workspace's, say), as opposed to an exchange that failed.
inline constexpr std::wstring_view StatusNotAnswered = L"status command returned non-zero result code";

// True when the workspace that holds the shell's working directory is a partial one ("status --cset"
// answers with a first line starting "cs:-1"); false on any failure.
[[nodiscard]] bool QueryPartialWorkspace(ShellSession& session);

// The flags of the last line of the status answer for `path` (a file or a directory); 0 on any failure
// and for a path that holds CR, LF or NUL.
[[nodiscard]] StatusFlags QueryPathStatus(ShellSession& session, std::wstring_view path);
// The same, with the failure kept: on failure `flagsOut` is 0.
[[nodiscard]] Outcome QueryPathStatus(ShellSession& session, std::wstring_view path, StatusFlags& flagsOut);

// One status command for `rootPath`; `flagsOut` becomes one entry per file of `files`, in their
// order, matched by path in the compared letter case. On failure `flagsOut` is left as it was.
[[nodiscard]] Outcome QueryFilesStatus(ShellSession& session, std::wstring_view rootPath,
                                       const std::vector<std::wstring>& files,
                                       std::vector<StatusFlags>& flagsOut);
// The same for names as a host keeps them: NUL-terminated texts, none null. `namesOut` becomes their
// views in any case, each name read once for both its length and the match.
[[nodiscard]] Outcome QueryFilesStatus(ShellSession& session, std::wstring_view rootPath,
                                       std::span<const wchar_t* const> names,
                                       std::vector<std::wstring_view>& namesOut,
                                       std::vector<StatusFlags>& flagsOut);

// One status command for `rootPath`; appends every reported item as printed (duplicates kept) and its
// flags. On failure nothing is appended.
[[nodiscard]] Outcome QueryChangedItems(ShellSession& session, std::wstring_view rootPath,
                                        std::vector<std::wstring>& pathsOut,
                                        std::vector<StatusFlags>& flagsOut);

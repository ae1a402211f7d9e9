// The lock list: one command for every lock of the workspace, filed by workspace-relative path.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/Quoting.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// Hashes a path given as a string or a view alike, so that a view finds its key without a copy.
struct PathHash {
  using is_transparent = void;
  [[nodiscard]] std::size_t operator()(std::wstring_view path) const noexcept {
    return std::hash<std::wstring_view>{}(path);
  }
};

// Workspace-relative path with a leading separator, in this build's path form (\Audio\a.wav on Windows,
// /Audio/a.wav on POSIX), to lock owner. Keys are looked up case-sensitively, also by view.
using LockMap = std::unordered_map<std::wstring, std::wstring, PathHash, std::equal_to<>>;

// The lock list command, built once.
[[nodiscard]] const CommandText& LockListCommandText();

// Adds the owner (field 1) of every line with at least four fields under field 3 with each "/" turned
// into platform::PathSeparator; the first line for a path wins, and keys already in the map stay.
void ParseLockLines(const std::vector<std::wstring>& lines, LockMap& lockMap);

// Runs the lock list and adds its entries to `lockMap` (the caller empties it before a refill). On
// failure the map is untouched.
[[nodiscard]] Outcome QueryLocks(ShellSession& session, LockMap& lockMap);

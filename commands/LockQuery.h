// The lock list: one command for every lock of the workspace, filed by workspace-relative path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "commands/Quoting.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// Workspace-relative path with a leading separator, in this build's path form (\Audio\a.wav on Windows,
// /Audio/a.wav on POSIX), to lock owner. Keys are ordered and looked up case-sensitively.
using LockMap = std::map<std::wstring, std::wstring>;

// The lock list command, built once.
[[nodiscard]] const CommandText& LockListCommandText();

// Adds the owner (field 1) of every line with at least four fields under field 3 with each "/" turned
// into platform::PathSeparator; the first line for a path wins, and keys already in the map stay.
void ParseLockLines(const std::vector<std::wstring>& lines, LockMap& lockMap);

// Runs the lock list and adds its entries to `lockMap` (the caller empties it before a refill). On
// failure the map is untouched.
[[nodiscard]] Outcome QueryLocks(ShellSession& session, LockMap& lockMap);

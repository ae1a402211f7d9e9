// The machine-readable status answer: its command text, one line's flags and item path, and the two
// views built from all lines. Pure functions over text; the queries in StatusQuery.h run them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/Quoting.h"
#include "commands/StatusFlags.h"
#include "commands/TextLines.h"

// The status command for everything under `path`, or the refusal of a path no command line can carry.
[[nodiscard]] CommandText StatusCommandText(std::wstring_view path);

// The flags of one status line: every code found anywhere in the text before the first FieldSeparator;
// 0 when the line has no separator.
[[nodiscard]] StatusFlags ParseStatusCodes(std::wstring_view line);

// The item path of one status line: field 1, or field 3 for a moved item (Moved or LocallyMoved);
// empty when the line has too few fields for its kind and so names no item.
[[nodiscard]] std::wstring StatusLinePath(std::wstring_view line, StatusFlags flags);

// A path lower-cased for matching: ASCII letters directly, every other character through
// std::towlower, so the length never changes.
[[nodiscard]] std::wstring LowerCasePath(std::wstring_view path);

// The match of QueryFilesStatus: `flagsOut` gets one entry per requested file, the flags of the first
// line whose item path equals the file's name after lower-casing both, else 0.
void MatchFilesStatus(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& files,
                      std::vector<StatusFlags>& flagsOut);

// The list of QueryChangedItems: appends the path (as printed) and flags of every line that names an
// item, duplicates included.
void CollectChangedItems(const std::vector<std::wstring>& lines, std::vector<std::wstring>& pathsOut,
                         std::vector<StatusFlags>& flagsOut);

// Where a move into one folder puts each file, and why such a move must not start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plugin/PathParts.h"

// Paths pass through the host's buffers of 260 characters, so a new path holds at most this many.
inline constexpr std::size_t MaxPathLength = 259;

// The log line that refuses a move or rename to `destination` when it would not fit the host's
// buffers; empty when it fits. A path the host cannot read back whole would reach it empty, which it
// takes for a delete, so every move path asks this before it moves anything.
[[nodiscard]] std::wstring DestinationLengthRefusal(const std::wstring& destination);
// The refusal of the first destination of the list that does not fit; empty when all fit.
[[nodiscard]] std::wstring DestinationLengthRefusal(const std::vector<std::wstring>& destinations);

struct MovePlan {
  bool ok = false;
  std::vector<std::wstring> destinations; // one per file, in list order, when ok
  std::wstring errorLine;                 // the one log line that stops the move, when not ok
};

// Each file goes into `folder` under its own name and extension. The plan fails at the first file
// whose destination would be cut, already exists (`exists` asks the disk), or repeats an earlier
// file's destination regardless of letter case; nothing may be moved then.
[[nodiscard]] MovePlan PlanDestinations(const std::vector<std::wstring>& files, const std::wstring& folder,
                                        const std::function<bool(const std::wstring&)>& exists,
                                        PathStyle style = NativePathStyle);

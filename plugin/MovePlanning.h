// Where a move into one folder puts each file, and why such a move must not start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/HostValues.h"
#include "plugin/PathParts.h"
#include "shell/Outcome.h"

// Paths pass through the host's buffers, so a new path holds at most this many characters.
inline constexpr std::size_t MaxPathLength = AK::Wwise::MaxTextCharacters;

// Whether every new path fits the host's buffers; a failure's headline is the log line that refuses the
// first one that does not. A path the host cannot read back whole would reach it empty, which it takes
// for a delete, so every move path asks this before it moves anything.
Outcome CheckDestinationLengths(const std::vector<std::wstring>& destinations);

// Each file goes into `folder` under its own name and extension: `destinations` gets one path per file,
// in list order. The plan fails at the first file whose destination would be cut, already exists
// (`exists` asks the disk), or repeats an earlier file's destination regardless of letter case; nothing
// may be moved then, and the failure's headline is the one log line that says why.
[[nodiscard]] Outcome PlanDestinations(const std::vector<std::wstring>& files, const std::wstring& folder,
                                       const std::function<bool(const std::wstring&)>& exists,
                                       std::vector<std::wstring>& destinations,
                                       PathStyle style = NativePathStyle);

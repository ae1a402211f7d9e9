// The two status views over a whole answer's lines at once, for the tests, the fuzz targets and the
// benchmarks; the plug-in itself feeds the views each piece's lines as the session reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/StatusParsing.h"

namespace whole_answer {

// What QueryFilesStatus makes of these lines for `files`.
inline void MatchFilesStatus(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& files,
                             std::vector<StatusFlags>& flagsOut) {
  FilesStatusMatch match(files);
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  match.TakeLines(views.data(), views.size());
  match.Result(flagsOut);
}

// What QueryChangedItems appends for these lines.
inline void CollectChangedItems(const std::vector<std::wstring>& lines, std::vector<std::wstring>& pathsOut,
                                std::vector<StatusFlags>& flagsOut) {
  ChangedItemsList list;
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  list.TakeLines(views.data(), views.size());
  list.AppendTo(pathsOut, flagsOut);
}

} // namespace whole_answer

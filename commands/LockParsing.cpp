// The lock list answer: command text and line parsing. Pure text functions.
#include "commands/LockQuery.h"

#include "commands/CommandWords.h"

#include <algorithm>

#include "commands/TextLines.h"
#include "platform/path_style.h"

const CommandText& LockListCommandText() {
  static const CommandText text = [] {
    CommandText built(words::LockList);
    built.AddValue(FieldSeparator);
    return built;
  }();
  return text;
}

void ParseLockLines(const std::vector<std::wstring>& lines, LockMap& lockMap) {
  for (const std::wstring& line : lines) {
    std::vector<std::wstring> fields = SplitFields(line, FieldSeparator);
    if (fields.size() < 4) {
      continue;
    }
    std::wstring& key = fields[3];
    // The client writes '/'; the key takes this build's separator, the form of the host's own paths.
    std::replace(key.begin(), key.end(), L'/', platform::PathSeparator);
    lockMap.try_emplace(std::move(key), std::move(fields[1]));
  }
}

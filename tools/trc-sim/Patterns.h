// Pattern lists (ignore, cloak, hidden changes, lockable files) matched against workspace paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trcsim {

// One pattern per entry. A pattern with a '/' is anchored at the workspace root ("/Audio/SFX");
// one without matches the name of an item at any depth ("*.wav"). '*' and '?' do not cross '/'.
// A matching directory covers everything below it. Matching ignores ASCII letter case.
class PatternList {
public:
  PatternList() = default;
  explicit PatternList(const std::vector<std::string>& patterns);
  // A pattern file's text: one pattern a line; blank lines and lines that start with '#' are skipped.
  static PatternList FromText(std::string_view text);
  // Splits a list given on a command line at ';' or ','.
  static PatternList FromList(std::string_view list);

  bool empty() const { return patterns_.empty(); }
  const std::vector<std::string>& patterns() const { return patterns_; }
  // The item itself matches (not counting its parents).
  bool MatchesItem(std::string_view relative) const;
  // The item or one of its parent directories matches.
  bool Covers(std::string_view relative) const;

private:
  std::vector<std::string> patterns_;
};

bool GlobMatch(std::string_view pattern, std::string_view text);

} // namespace trcsim

/*
 * Holds pattern lists and matches them against workspace paths. Both factories only cut their text
 * into entries; the constructor they share trims the entries and drops the useless ones. Covers
 * walks from the item up through its parents, MatchesItem tries the patterns on one path, and
 * GlobMatch compares the characters.
 */
#include "Patterns.h"

#include "Text.h"

namespace trcsim {
namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Trim(std::string_view text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r')) {
    ++start;
  }
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) {
    --end;
  }
  return std::string(text.substr(start, end - start));
}

bool MatchOne(std::string_view pattern, std::string_view relative) {
  // Any slash anchors the pattern, even a trailing one: SFX/ matches the root item SFX but not
  // Audio/SFX, while SFX matches both.
  if (pattern.find('/') == std::string_view::npos) {
    return GlobMatch(pattern, NameOf(relative));
  }
  if (pattern.front() == '/') {
    pattern.remove_prefix(1);
  }
  while (!pattern.empty() && pattern.back() == '/') {
    pattern.remove_suffix(1);
  }
  return GlobMatch(pattern, relative);
}

} // namespace

// Scans without recursion and remembers just the latest star. On a mismatch that star takes one
// more character and matching resumes behind it: for *.wav against a.b.wav it first takes a, fails
// at b, and grows until it holds a.b.
bool GlobMatch(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
      continue;
    }
    if (p < pattern.size() && text[t] != '/' && (pattern[p] == '?' || Fold(pattern[p]) == Fold(text[t]))) {
      ++p;
      ++t;
      continue;
    }
    if (p < pattern.size() && pattern[p] == '/' && text[t] == '/') {
      ++p;
      ++t;
      continue;
    }
    // No star to fall back on, or the star would have to take a slash: this keeps *.wav from
    // matching SFX/a.wav.
    if (starP == std::string_view::npos || text[starT] == '/') {
      return false;
    }
    p = starP + 1;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

PatternList::PatternList(const std::vector<std::string>& patterns) {
  for (const auto& pattern : patterns) {
    std::string trimmed = Trim(pattern);
    if (!trimmed.empty() && trimmed != "/") {
      patterns_.push_back(std::move(trimmed));
    }
  }
}

PatternList PatternList::FromText(std::string_view text) {
  std::vector<std::string_view> lines;
  SplitOn(text, '\n', lines);
  std::vector<std::string> patterns;
  for (const auto line : lines) {
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] != '#') {
      patterns.push_back(trimmed);
    }
  }
  return PatternList(patterns);
}

PatternList PatternList::FromList(std::string_view list) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  // Runs one step past the end so that the last entry, which has no separator behind it, is added
  // too.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ';' || list[i] == ',') {
      patterns.emplace_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  return PatternList(patterns);
}

bool PatternList::MatchesItem(std::string_view relative) const {
  if (relative.empty()) {
    return false;
  }
  for (const auto& pattern : patterns_) {
    if (MatchOne(pattern, relative)) {
      return true;
    }
  }
  return false;
}

bool PatternList::Covers(std::string_view relative) const {
  if (patterns_.empty()) {
    return false;
  }
  // For Audio/SFX/a.wav this tries the file, then Audio/SFX, then Audio, and stops at the empty
  // path.
  while (!relative.empty()) {
    if (MatchesItem(relative)) {
      return true;
    }
    relative = ParentOf(relative);
  }
  return false;
}

} // namespace trcsim

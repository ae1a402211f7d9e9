// What the answer framing must come to, written plainly for the tests and the fuzz target that compare
// the client session's incremental framing with it: whether one whole line is a marker line and its code,
// and the lines of an answer's content.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Protocol.h"

namespace framing {

// The result code when `line` (without its line end) is a whole marker line: the marker at its start,
// then nothing, or a blank and a code of one word, then blanks only. A code of digits gives its number;
// no code, or one that is not all digits (or too large), gives NoResultCode. Anything else is content.
inline std::optional<int> MarkerLineCode(std::wstring_view line) {
  if (line.substr(0, ResultMarker.size()) != ResultMarker ||
      line.find_first_of(L"\r\n") != std::wstring_view::npos) {
    return std::nullopt;
  }
  const std::wstring_view rest = line.substr(ResultMarker.size());
  if (rest.empty()) {
    return NoResultCode;
  }
  if (rest.front() != L' ' && rest.front() != L'\t') {
    return std::nullopt;
  }
  const std::wstring_view afterBlank = rest.substr(1);
  const std::size_t wordEnd = afterBlank.find_first_of(L" \t");
  const std::wstring_view word = afterBlank.substr(0, wordEnd);
  if (wordEnd != std::wstring_view::npos &&
      afterBlank.find_first_not_of(L" \t", wordEnd) != std::wstring_view::npos) {
    return std::nullopt; // a second word: an output line that begins with the marker's words
  }
  if (word.empty()) {
    return NoResultCode;
  }
  long long value = 0;
  for (const wchar_t c : word) {
    if (c < L'0' || c > L'9') {
      return NoResultCode;
    }
    value = value * 10 + (c - L'0');
    if (value > std::numeric_limits<int>::max()) {
      return NoResultCode;
    }
  }
  return static_cast<int>(value);
}

// The lines of an answer's content before its marker line: cut at CR LF (a lone CR or LF stays inside its
// line), the line end before the marker line ending the last of them.
inline std::vector<std::wstring> AnswerLines(std::wstring_view content) {
  std::vector<std::wstring> lines;
  if (content.empty()) {
    return lines;
  }
  if (content.size() >= 2 && content.substr(content.size() - 2) == L"\r\n") {
    content.remove_suffix(2);
  } else if (content.back() == L'\r' || content.back() == L'\n') {
    content.remove_suffix(1);
  }
  std::size_t start = 0;
  for (std::size_t end = content.find(L"\r\n"); end != std::wstring_view::npos;
       end = content.find(L"\r\n", start)) {
    lines.emplace_back(content.substr(start, end - start));
    start = end + 2;
  }
  lines.emplace_back(content.substr(start));
  return lines;
}

} // namespace framing

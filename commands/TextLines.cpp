// Line and field splitting of client output: pure text functions.
#include "commands/TextLines.h"

#include "platform/search.h"

namespace {
constexpr std::wstring_view LineEnd = L"\r\n";
}

std::vector<std::wstring> SplitFields(std::wstring_view text, std::wstring_view separator) {
  std::vector<std::wstring> fields;
  if (text.empty()) {
    return fields;
  }
  // A separator of length zero would add nothing to `position` after a match, so the loop below
  // could not move on; it is answered here instead.
  if (separator.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  std::size_t position = 0;
  // The end position itself still counts as a field start: "a#b#" cut at "#" reaches position 4,
  // equal to the size, and substr(4) adds the empty last field.
  while (position <= text.size()) {
    const std::size_t found = platform::FindText(text, separator, position);
    if (found == std::wstring_view::npos) {
      fields.emplace_back(text.substr(position));
      break;
    }
    fields.emplace_back(text.substr(position, found - position));
    position = found + separator.size();
  }
  return fields;
}

bool FieldAt(std::wstring_view text, std::wstring_view separator, std::size_t index,
             std::wstring_view& field) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t found = platform::FindText(text, separator, begin);
    if (found == std::wstring_view::npos) {
      return false;
    }
    begin = found + separator.size();
  }
  // In the last field the search gives npos; npos minus `begin` is still at least the length left,
  // and substr cuts it to that. An empty text has an empty field 0 here, while SplitFields gives
  // it none.
  field = text.substr(begin, platform::FindText(text, separator, begin) - begin);
  return true;
}

std::vector<std::wstring> SplitLines(std::wstring_view text) {
  std::vector<std::wstring> lines;
  std::size_t position = 0;
  // Strictly less, unlike SplitFields: for "a\r\n" the position becomes 3, equal to the size, and
  // the loop ends with the one line "a".
  while (position < text.size()) {
    const std::size_t found = platform::FindText(text, LineEnd, position);
    if (found == std::wstring_view::npos) {
      lines.emplace_back(text.substr(position));
      break;
    }
    lines.emplace_back(text.substr(position, found - position));
    position = found + LineEnd.size();
  }
  return lines;
}

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
  // The length is summed first so that the text is built without growing its buffer.
  std::size_t length = 0;
  for (const std::wstring& line : lines) {
    length += line.size() + LineEnd.size();
  }
  std::wstring text;
  text.reserve(length);
  for (const std::wstring& line : lines) {
    text += line;
    text += LineEnd;
  }
  return text;
}

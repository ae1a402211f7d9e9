// Texts of the host stand-in's scripts and printed lines that end-to-end tests build and read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A value in the double quotes of a script line or of a client command line: a quote inside is doubled.
inline std::wstring Quoted(std::wstring_view value) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : value) {
    quoted += c;
    if (c == L'"') {
      quoted += L'"';
    }
  }
  return quoted + L"\"";
}

// The text that the last shown state of control `id` held, as host-sim prints it (CR, LF escaped); none
// when no line shows the control.
inline std::optional<std::wstring> LastControlText(const std::vector<std::wstring>& lines, int id) {
  const std::wstring start = L"dialog: control=" + std::to_wstring(id) + L" ";
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t text = line->find(L" text=\"");
    if (line->rfind(start, 0) == 0 && text != std::wstring::npos && line->back() == L'"') {
      return line->substr(text + 7, line->size() - text - 8);
    }
  }
  return {};
}

} // namespace testing_support

// A plain reading of the client's shell quoting, as its documentation states it, against which the
// quoting helper is checked by the tests and the fuzz target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/path_style.h"

namespace quoting_reference {

// The argument a quoted value is meant to arrive as. Where a backslash separates names, a value ending
// in backslashes arrives as the same folder without them, and a root ("C:\" or "\" alone) with "." after
// its backslash; elsewhere a backslash is part of the name and the value arrives as it is.
inline std::wstring SentValue(std::wstring_view value) {
  std::wstring sent(value);
  if (platform::PathSeparator != L'\\') {
    return sent;
  }
  while (!sent.empty() && sent.back() == L'\\') {
    sent.pop_back();
  }
  if (sent.size() < value.size() && (sent.empty() || sent.back() == L':')) {
    sent += L"\\.";
  }
  return sent;
}

// Whether a client that splits its line by the usual Windows rules (platform::SplitCommandLine) reads
// the quoted text as one that takes backslashes literally does: only a backslash right before a double
// quote is read differently.
inline bool ReadAlikeByBothRules(std::wstring_view quoted) {
  return quoted.find(L"\\\"") == std::wstring_view::npos;
}

// The client's shell quoting as its documentation states it: blanks (space, tab) separate arguments,
// a double-quoted part may hold blanks and joins the text around it, inside quotes "" is one double
// quote, a backslash is always literal. False for an unbalanced quote.
inline bool SplitArguments(std::wstring_view line, std::vector<std::wstring>& arguments) {
  arguments.clear();
  std::size_t at = 0;
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  for (;;) {
    while (at < line.size() && blank(line[at])) {
      ++at;
    }
    if (at == line.size()) {
      return true;
    }
    std::wstring argument;
    bool quoted = false;
    while (at < line.size() && (quoted || !blank(line[at]))) {
      const wchar_t c = line[at++];
      if (c != L'"') {
        argument += c;
      } else if (!quoted) {
        quoted = true;
      } else if (at < line.size() && line[at] == L'"') {
        argument += L'"';
        ++at;
      } else {
        quoted = false;
      }
    }
    if (quoted) {
      return false;
    }
    arguments.push_back(std::move(argument));
  }
}

// The escapes of a comment's value: \\, \n and \r; any other backslash stays.
inline std::wstring DecodeComment(std::wstring_view value) {
  std::wstring text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const wchar_t next = i + 1 < value.size() ? value[i + 1] : L'\0';
    if (value[i] == L'\\' && (next == L'\\' || next == L'n' || next == L'r')) {
      text += next == L'\\' ? L'\\' : next == L'n' ? L'\n' : L'\r';
      ++i;
      continue;
    }
    text += value[i];
  }
  return text;
}

} // namespace quoting_reference

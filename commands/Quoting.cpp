// Quoting and validation of the values put into command lines: pure text functions.
#include "commands/Quoting.h"

namespace {

constexpr wchar_t Quote = L'"';

bool IsRefused(wchar_t c) {
  return c == L'\r' || c == L'\n' || c == L'\0';
}

constexpr std::wstring_view RefusedHeadline = L"Refused to send a command to Trellic SCM Shell Process.";

} // namespace

void AppendQuoted(std::wstring& text, std::wstring_view value) {
  text += Quote;
  for (const wchar_t c : value) {
    if (c == Quote) {
      text += Quote;
    }
    text += c;
  }
  text += Quote;
}

std::wstring Quoted(std::wstring_view value) {
  std::wstring text;
  text.reserve(value.size() + 2);
  AppendQuoted(text, value);
  return text;
}

void AppendQuotedComment(std::wstring& text, std::wstring_view comment) {
  text += Quote;
  for (const wchar_t c : comment) {
    switch (c) {
    case L'\\':
      text += L"\\\\";
      break;
    case L'\n':
      text += L"\\n";
      break;
    case L'\r':
      text += L"\\r";
      break;
    case Quote:
      text += L"\"\"";
      break;
    default:
      text += c;
      break;
    }
  }
  text += Quote;
}

Outcome CheckCommandValue(std::wstring_view value) {
  if (!EndsCommandLine(value)) {
    return Outcome::Success();
  }
  return Outcome::Failure(std::wstring(RefusedHeadline),
                          L"The name \"" + VisibleValue(value) +
                              L"\" holds a line break or NUL character, which no command line can carry.");
}

Outcome CheckCommandValues(const std::vector<std::wstring>& values) {
  for (const std::wstring& value : values) {
    Outcome checked = CheckCommandValue(value);
    if (!checked.ok) {
      return checked;
    }
  }
  return Outcome::Success();
}

Outcome CheckComment(std::wstring_view comment) {
  if (comment.find(L'\0') == std::wstring_view::npos) {
    return Outcome::Success();
  }
  return Outcome::Failure(std::wstring(RefusedHeadline),
                          L"The checkin comment \"" + VisibleValue(comment) + L"\" holds a NUL character.");
}

bool EndsCommandLine(std::wstring_view value) {
  for (const wchar_t c : value) {
    if (IsRefused(c)) {
      return true;
    }
  }
  return false;
}

std::wstring VisibleValue(std::wstring_view value) {
  std::wstring text;
  text.reserve(value.size() + 8);
  for (const wchar_t c : value) {
    switch (c) {
    case L'\r':
      text += L"<CR>";
      break;
    case L'\n':
      text += L"<LF>";
      break;
    case L'\0':
      text += L"<NUL>";
      break;
    default:
      text += c;
      break;
    }
  }
  return text;
}

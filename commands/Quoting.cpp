// Quoting and validation of the values put into command lines: pure text functions.
#include "commands/Quoting.h"

#include <cstdint>

#include "path_style.h"

namespace {

constexpr wchar_t Quote = L'"';
constexpr wchar_t Backslash = L'\\';
// Where a backslash only separates names, a folder is the same without its trailing ones; elsewhere
// the backslash belongs to the name, and dropping it would name another file.
constexpr bool BackslashSeparates = platform::PathSeparator == Backslash;

bool IsRefused(wchar_t c) {
  return c == L'\r' || c == L'\n' || c == L'\0';
}

constexpr std::wstring_view RefusedHeadline = L"Refused to send a command to Trellic SCM Shell Process.";

bool IsSurrogate(std::uint32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

bool IsLowSurrogate(std::uint32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// A character without a UTF-8 form of its own: the pipe's converter would put another character in its
// place, and the client would act on a file of another name. In UTF-16 a surrogate that is not half of a
// pair; in UTF-32 any surrogate, or a value beyond the last code point.
bool HasNoUtf8Form(std::wstring_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(value[i]);
    if (c > 0x10FFFF) {
      return true;
    }
    if (!IsSurrogate(c)) {
      continue;
    }
    const bool pairs = sizeof(wchar_t) == 2 && !IsLowSurrogate(c) && i + 1 < value.size() &&
                       IsLowSurrogate(static_cast<std::uint32_t>(value[i + 1]));
    if (!pairs) {
      return true;
    }
    ++i;
  }
  return false;
}

// The value without the trailing backslashes that the usual Windows splitting rules would read, with
// the closing quote, as an escaped quote.
std::wstring_view WithoutTrailingBackslashes(std::wstring_view value) {
  if constexpr (BackslashSeparates) {
    const std::size_t last = value.find_last_not_of(Backslash);
    return value.substr(0, last == std::wstring_view::npos ? 0 : last + 1);
  } else {
    return value;
  }
}

// Without its backslash "C:" would be the current folder of drive C, and nothing the current folder:
// a root keeps its backslash, and a "." after it keeps the closing quote away from it.
bool NamedARoot(std::wstring_view value, std::wstring_view kept) {
  return kept.size() < value.size() && (kept.empty() || kept.back() == L':');
}

} // namespace

void AppendQuoted(std::wstring& text, std::wstring_view value) {
  const std::wstring_view kept = WithoutTrailingBackslashes(value);
  text += Quote;
  for (const wchar_t c : kept) {
    if (c == Quote) {
      text += Quote;
    }
    text += c;
  }
  if (NamedARoot(value, kept)) {
    text += L"\\.";
  }
  text += Quote;
}

std::wstring Quoted(std::wstring_view value) {
  std::wstring text;
  text.reserve(value.size() + 4);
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
  if (EndsCommandLine(value)) {
    return Outcome::Failure(std::wstring(RefusedHeadline),
                            L"The name \"" + VisibleValue(value) +
                                L"\" holds a line break or NUL character, which no command line can carry.");
  }
  if (HasNoUtf8Form(value)) {
    return Outcome::Failure(
        std::wstring(RefusedHeadline),
        L"The name \"" + VisibleValue(value) +
            L"\" holds a character without a UTF-8 form; the client would be given another name.");
  }
  return Outcome::Success();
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

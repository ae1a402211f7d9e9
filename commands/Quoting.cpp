// Checking and quoting of the values put into command lines: pure text functions.
#include "commands/Quoting.h"

#include "commands/CommandWords.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/path_style.h"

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

// The number of units of the character at `i` that has a UTF-8 form of its own, or 0 for one that has
// none: the pipe's converter would put another character in its place, and the client would act on a
// file of another name. In UTF-16 a surrogate that is not half of a pair; in UTF-32 any surrogate, or a
// value beyond the last code point.
std::size_t EncodableUnits(std::wstring_view value, std::size_t i) {
  const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(value[i]));
  if (c > 0x10FFFF) {
    return 0;
  }
  if (!IsSurrogate(c)) {
    return 1;
  }
  const bool pairs = sizeof(wchar_t) == 2 && !IsLowSurrogate(c) && i + 1 < value.size() &&
                     IsLowSurrogate(static_cast<std::uint32_t>(value[i + 1]));
  return pairs ? 2 : 0;
}

// Why a value was refused; a line break or NUL is named first, as the reason that matters most.
Outcome ValueRefusal(std::wstring_view value) {
  if (EndsCommandLine(value)) {
    return Outcome::Failure(std::wstring(RefusedHeadline),
                            L"The name \"" + VisibleValue(value) +
                                L"\" holds a line break or NUL character, which no command line can carry.");
  }
  return Outcome::Failure(
      std::wstring(RefusedHeadline),
      L"The name \"" + VisibleValue(value) +
          L"\" holds a character without a UTF-8 form; the client would be given another name.");
}

Outcome CommentRefusal(std::wstring_view comment) {
  if (comment.find(L'\0') != std::wstring_view::npos) {
    return Outcome::Failure(std::wstring(RefusedHeadline),
                            L"The checkin comment \"" + VisibleValue(comment) + L"\" holds a NUL character.");
  }
  return Outcome::Failure(
      std::wstring(RefusedHeadline),
      L"The checkin comment \"" + VisibleValue(comment) +
          L"\" holds a character without a UTF-8 form; the client would be given another text.");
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

// The escape of a comment character, or empty when it stands for itself.
std::wstring_view CommentEscape(wchar_t c) {
  switch (c) {
  case L'\\':
    return L"\\\\";
  case L'\n':
    return L"\\n";
  case L'\r':
    return L"\\r";
  case Quote:
    return L"\"\"";
  default:
    return {};
  }
}

// True for the characters that need neither a check nor an escape: everything above the double quote
// and below the surrogates, which is nearly every character of a name or a comment.
bool PassesAsIs(std::uint32_t c) {
  return c > static_cast<std::uint32_t>(Quote) && c < 0xD800;
}

} // namespace

CommandText& CommandText::Add(CommandWord word) {
  if (!Refused()) {
    text_ += word.Text();
  }
  return *this;
}

// The check runs in the same pass as the quoting, and plain runs are appended whole; only a refused
// value is looked at again, for its message.
CommandText& CommandText::AddValue(std::wstring_view value) {
  if (Refused()) {
    return *this;
  }
  const std::wstring_view kept = WithoutTrailingBackslashes(value);
  text_ += Quote;
  std::size_t run = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const wchar_t c = kept[i];
    if (PassesAsIs(static_cast<std::uint32_t>(c))) {
      continue;
    }
    const std::size_t units = IsRefused(c) ? 0 : EncodableUnits(kept, i);
    if (units == 0) {
      Refuse(ValueRefusal(value));
      return *this;
    }
    if (c == Quote) {
      text_.append(kept.substr(run, i + 1 - run));
      text_ += Quote;
      run = i + 1;
    }
    i += units - 1;
  }
  text_.append(kept.substr(run));
  if (NamedARoot(value, kept)) {
    text_ += L"\\.";
  }
  text_ += Quote;
  return *this;
}

CommandText& CommandText::AddComment(std::wstring_view comment) {
  if (Refused()) {
    return *this;
  }
  text_ += Quote;
  std::size_t run = 0;
  for (std::size_t i = 0; i < comment.size(); ++i) {
    const wchar_t c = comment[i];
    if (c != Backslash && PassesAsIs(static_cast<std::uint32_t>(c))) {
      continue;
    }
    const std::size_t units = c == L'\0' ? 0 : EncodableUnits(comment, i);
    if (units == 0) {
      Refuse(CommentRefusal(comment));
      return *this;
    }
    const std::wstring_view escape = CommentEscape(c);
    if (!escape.empty()) {
      text_.append(comment.substr(run, i - run));
      text_ += escape;
      run = i + 1;
    }
    i += units - 1;
  }
  text_.append(comment.substr(run));
  text_ += Quote;
  return *this;
}

CommandText& CommandText::AddValues(const std::vector<std::wstring>& values) {
  // Sized first, so that a selection of many thousands of files is built in one pass.
  std::size_t length = text_.size();
  for (const std::wstring& value : values) {
    length += value.size() + 3;
  }
  text_.reserve(length);
  for (const std::wstring& value : values) {
    Add(words::Blank).AddValue(value);
  }
  return *this;
}

CommandText& CommandText::AddPartialPrefix(bool partial) {
  if (partial && !Refused()) {
    text_.insert(0, words::Partial.Text());
  }
  return *this;
}

void CommandText::Refuse(Outcome refusal) {
  text_.clear();
  refusal_ = std::move(refusal);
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

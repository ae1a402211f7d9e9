// The one way a value enters a command line, following the client's shell quoting: blanks separate
// arguments, a double-quoted part may hold blanks and joins the text around it, inside quotes "" is
// one double quote and a backslash is literal, and inside the value of -c="..." the escapes \\, \n
// and \r stand for backslash, LF and CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/Outcome.h"

// Appends `value` enclosed in double quotes, each double quote inside it doubled, so that it stays one
// argument whatever it holds. The caller has checked it with CheckCommandValue. Where a backslash
// separates names, trailing ones are dropped (a root is sent as "C:\." or "\."): a client that splits
// its line by the usual Windows rules would read a backslash before the closing quote as an escaped
// quote, and one that reads backslashes literally gets the same folder.
void AppendQuoted(std::wstring& text, std::wstring_view value);
[[nodiscard]] std::wstring Quoted(std::wstring_view value);

// Appends the checkin comment enclosed in double quotes, with backslash, LF and CR written as \\, \n
// and \r and each double quote doubled, so that a comment of many lines travels as one argument of
// one command line. The caller has checked it with CheckComment.
void AppendQuotedComment(std::wstring& text, std::wstring_view comment);

// A file name, path or other value that a command line cannot carry: one holding CR, LF or NUL would
// end the command line early, and one holding a character without a UTF-8 form (a lone surrogate)
// would reach the client as another name. Ok for every other value; otherwise a failure whose message
// names the value, with CR, LF and NUL shown as <CR>, <LF> and <NUL>.
[[nodiscard]] Outcome CheckCommandValue(std::wstring_view value);
// The first refused value of the list, as CheckCommandValue words it; ok when all can be sent.
[[nodiscard]] Outcome CheckCommandValues(const std::vector<std::wstring>& values);
// True when the value holds a character that would end a command line early: CR, LF or NUL.
[[nodiscard]] bool EndsCommandLine(std::wstring_view value);
// The value as one readable line: CR, LF and NUL spelled out as <CR>, <LF> and <NUL>.
[[nodiscard]] std::wstring VisibleValue(std::wstring_view value);
// The checkin comment keeps its line breaks through the escapes; only a NUL is refused.
[[nodiscard]] Outcome CheckComment(std::wstring_view comment);

// The one way a value enters a command line, following the client's shell quoting: blanks separate
// arguments, a double-quoted part may hold blanks and joins the text around it, inside quotes "" is
// one double quote and a backslash is literal, and inside the value of -c="..." the escapes \\, \n
// and \r stand for backslash, LF and CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandWords.h"
#include "shell/Outcome.h"

// A command line for the client, made only of CommandWords and of values that are checked and quoted
// in the one step that adds them. A value that no command line can carry turns the whole command into
// its refusal: later parts are ignored, and the command is either complete or not sent at all.
class CommandText {
public:
  CommandText() = default;
  explicit CommandText(CommandWord head) : text_(head.Text()) {}

  CommandText& Add(CommandWord word);

  // Appends `value` enclosed in double quotes, each double quote inside it doubled, so that it stays
  // one argument whatever it holds. Refused when it holds CR, LF or NUL (which would end the command
  // line early) or a character without a UTF-8 form (a lone surrogate, which would reach the client as
  // another name). Where a backslash separates names, trailing ones are dropped (a root is sent as
  // "C:\." or "\."): a client that splits its line by the usual Windows rules would read a backslash
  // before the closing quote as an escaped quote, and one that reads backslashes literally gets the
  // same folder.
  CommandText& AddValue(std::wstring_view value);

  // Appends the checkin comment enclosed in double quotes, with backslash, LF and CR written as \\, \n
  // and \r and each double quote doubled, so that a comment of many lines travels as one argument of
  // one command line. Refused when it holds NUL or a character without a UTF-8 form.
  CommandText& AddComment(std::wstring_view comment);

  // A blank and the quoted value for each of `values`, in order; refused at the first refused value.
  CommandText& AddValues(const std::vector<std::wstring>& values);

  // "partial " before the command when the workspace is partial.
  CommandText& AddPartialPrefix(bool partial);

  [[nodiscard]] bool Refused() const { return !refusal_.ok; }
  // Ok while nothing was refused; otherwise the failure that names the refused value, with CR, LF and
  // NUL shown as <CR>, <LF> and <NUL>.
  [[nodiscard]] const Outcome& Refusal() const { return refusal_; }
  // The command line; empty once refused.
  [[nodiscard]] const std::wstring& Text() const { return text_; }

private:
  void Refuse(Outcome refusal);

  std::wstring text_;
  Outcome refusal_;
};

// True when the value holds a character that would end a command line early: CR, LF or NUL.
[[nodiscard]] bool EndsCommandLine(std::wstring_view value);
// The value as one readable line: CR, LF and NUL spelled out as <CR>, <LF> and <NUL>.
[[nodiscard]] std::wstring VisibleValue(std::wstring_view value);

// The shell-mode quoting of the simulated client, the contract that the plug-in's quoting follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trcsim {

struct Argument {
  std::string text;
  // True when the argument starts with an unquoted '-': only such arguments are options.
  bool option = false;
};

// Splits a command line at blanks (space, tab). A double-quoted part may hold blanks and joins
// the text around it; inside quotes "" is one double quote; a backslash is always literal.
// Returns false (with `error` set) for an unbalanced quote.
bool SplitCommandLine(std::string_view line, std::vector<Argument>& arguments, std::string& error);

// The value of a checkin comment: \\ is a backslash, \n a LF, \r a CR; any other backslash stays.
std::string DecodeCommentEscapes(std::string_view value);

// The text of the test-only output commands: \r, \n, \t, \\ and \xNN (two hex digits).
std::string DecodeTestEscapes(std::string_view value);

} // namespace trcsim

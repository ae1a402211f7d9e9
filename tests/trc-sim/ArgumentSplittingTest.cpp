// The shell quoting contract that the plug-in's command texts follow.
#include "ArgumentSplitting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trcsim::Argument;

// Returns only the texts, so the option flags go unchecked here. A refused line is recorded as a
// failure but does not stop the test, because EXPECT_TRUE lets the comparison in the caller run as
// well.
std::vector<std::string> Split(const std::string& line) {
  std::vector<Argument> arguments;
  std::string error;
  EXPECT_TRUE(trcsim::SplitCommandLine(line, arguments, error)) << line << ": " << error;
  std::vector<std::string> texts;
  for (const auto& argument : arguments)
    texts.push_back(argument.text);
  return texts;
}

// Quotes may open and close inside a word, so a"b c"d is the one argument ab cd. Inside quotes a
// doubled quote stands for one, and a backslash is an ordinary character, which is why "C:\WS\"
// closes at its last quote. An empty line gives no arguments, while "" gives one empty argument.
TEST(Quoting, SplitsAsTheContractSays) {
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"status --cset", {"status", "--cset"}},
      {"undo -r  \"C:\\WS\\a.wav\"", {"undo", "-r", "C:\\WS\\a.wav"}},
      {"  add\t\"a b.wav\"  ", {"add", "a b.wav"}},
      {"status --fieldseparator=\"#~#~#\" \"C:\\WS\\\"", {"status", "--fieldseparator=#~#~#", "C:\\WS\\"}},
      {"getfile \"C:\\WS\\new.wav\" --file=\"C:\\T\\diff1.tmp\"",
       {"getfile", "C:\\WS\\new.wav", "--file=C:\\T\\diff1.tmp"}},
      {"history --format=\"{0} cs:{1} User:{5} '{4}'\" \"/ws/x\"",
       {"history", "--format={0} cs:{1} User:{5} '{4}'", "/ws/x"}},
      {"x \"say \"\"hi\"\"\"", {"x", "say \"hi\""}},
      {"x \"\"", {"x", ""}},
      {"x \"\"\"\"", {"x", "\""}},
      {"x a\"b c\"d", {"x", "ab cd"}},
      {"x \"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\"", {"x", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}},
      {"x back\\slash\\", {"x", "back\\slash\\"}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Split(c.line), c.arguments) << c.line;
}

// The flag depends on how the argument begins: -c="x" is an option although its value is quoted,
// and "--private" in quotes is a plain value, such as a file of that name.
TEST(Quoting, OnlyAnUnquotedDashMakesAnOption) {
  std::vector<Argument> arguments;
  std::string error;
  ASSERT_TRUE(trcsim::SplitCommandLine("add --private \"--private\" -c=\"x\"", arguments, error));
  // Must stop the test on a mismatch, since the indexes below would run past the end.
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_TRUE(arguments[1].option);
  EXPECT_FALSE(arguments[2].option);
  EXPECT_TRUE(arguments[3].option);
}

TEST(Quoting, UnbalancedQuoteIsAnError) {
  // In x """ the first quote opens, the next two make one literal quote, and nothing closes the
  // argument.
  for (const std::string line : {"add \"a.wav", "x \"\"\"", "checkin -c=\"never ends"}) {
    std::vector<Argument> arguments;
    std::string error;
    EXPECT_FALSE(trcsim::SplitCommandLine(line, arguments, error)) << line;
    EXPECT_NE(error.find("Unbalanced"), std::string::npos);
  }
}

// Pairs are taken from left to right, so two backslashes followed by n give a backslash and the
// letter n, not a line feed. Unknown escapes and a lone backslash at the end stay as they are.
TEST(Quoting, CommentEscapes) {
  struct Case {
    std::string value;
    std::string comment;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a\\nb", "a\nb"},
      {"a\\r\\nb", "a\r\nb"},
      {"C:\\\\WS\\\\", "C:\\WS\\"},
      {"keeps \\t and \\x", "keeps \\t and \\x"},
      {"ends with \\", "ends with \\"},
      {"\\\\n", "\\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trcsim::DecodeCommentEscapes(c.value), c.comment) << c.value;
}

// This decoder also knows \t and \x with two hex digits, which the comment decoder leaves alone.
// With no hex digits after \x the text stays unchanged.
TEST(Quoting, TestOutputEscapes) {
  EXPECT_EQ(trcsim::DecodeTestEscapes("a\\r\\nb\\\\\\xC3\\xA9\\t"), "a\r\nb\\\xC3\xA9\t");
  EXPECT_EQ(trcsim::DecodeTestEscapes("\\xZZ\\q"), "\\xZZ\\q");
}

} // namespace

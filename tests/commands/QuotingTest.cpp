// Values in command lines: quoted so that each stays one argument, refused when no line can carry it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuotingReference.h"
#include "commands/Quoting.h"
#include "path_style.h"
#include "platform/process.h"

namespace {

using quoting_reference::DecodeComment;
using quoting_reference::ReadAlikeByBothRules;
using quoting_reference::SplitArguments;

constexpr bool BackslashSeparates = platform::PathSeparator == L'\\';

TEST(QuotedTest, AwkwardValuesStayOneArgument) {
  const struct {
    std::wstring_view value;
    std::wstring_view quoted;
  } cases[] = {
      {L"C:\\WS\\a.wav", L"\"C:\\WS\\a.wav\""},
      {L"", L"\"\""},
      {L"C:\\My Project\\a b.wav", L"\"C:\\My Project\\a b.wav\""},
      {L"say \"hi\".wav", L"\"say \"\"hi\"\".wav\""},
      {L"\"", L"\"\"\"\""},
      {L"a\\\"b", L"\"a\\\"\"b\""},
      {L"\" && del *", L"\"\"\" && del *\""},
      {L"tab\there", L"\"tab\there\""},
      {L"--file=x", L"\"--file=x\""},
      {L"M\u00fasica\\\u65e5\u672c\\\U0001F3B5.wav", L"\"M\u00fasica\\\u65e5\u672c\\\U0001F3B5.wav\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quoted(c.value), c.quoted) << std::wstring(c.value);
    std::vector<std::wstring> arguments;
    const std::wstring line = L"move " + Quoted(c.value) + L" " + Quoted(L"C:\\dest");
    ASSERT_TRUE(SplitArguments(line, arguments)) << line;
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"move", std::wstring(c.value), L"C:\\dest"})) << line;
    if (ReadAlikeByBothRules(line)) {
      EXPECT_EQ(platform::SplitCommandLine(line), arguments) << line; // the usual Windows rules
    }
  }
}

// By the usual Windows rules a backslash before the closing quote escapes it and the argument runs on
// to the end of the line; a client that reads backslashes literally must still get the same folder.
TEST(QuotedTest, AFolderEndingInABackslashArrivesAsTheSameFolderByBothRules) {
  const struct {
    std::wstring_view value;
    std::wstring_view quoted;   // where a backslash separates names
    std::wstring_view argument; // what both readings give there
  } cases[] = {
      {L"C:\\Proj\\Audio\\", L"\"C:\\Proj\\Audio\"", L"C:\\Proj\\Audio"},
      {L"C:\\Proj\\Audio\\\\", L"\"C:\\Proj\\Audio\"", L"C:\\Proj\\Audio"},
      {L"C:\\My Project\\Sub dir\\", L"\"C:\\My Project\\Sub dir\"", L"C:\\My Project\\Sub dir"},
      {L"C:\\", L"\"C:\\.\"", L"C:\\."}, // "C:" alone is the current folder of drive C
      {L"C:\\\\", L"\"C:\\.\"", L"C:\\."},
      {L"\\", L"\"\\.\"", L"\\."}, // the root of the current drive
      {L"\\\\server\\share\\", L"\"\\\\server\\share\"", L"\\\\server\\share"},
      {L"C:\\Proj\\Audio", L"\"C:\\Proj\\Audio\"", L"C:\\Proj\\Audio"},
      {L"C:", L"\"C:\"", L"C:"},
      {L"/ws/Audio/", L"\"/ws/Audio/\"", L"/ws/Audio/"},
  };
  for (const auto& c : cases) {
    const std::wstring value(c.value);
    // In the POSIX build a backslash is a character of the name: the value is sent as it is.
    const std::wstring quoted = BackslashSeparates ? std::wstring(c.quoted) : L"\"" + value + L"\"";
    const std::wstring argument = BackslashSeparates ? std::wstring(c.argument) : value;
    EXPECT_EQ(Quoted(value), quoted) << value;
    const std::wstring line = L"update " + Quoted(value) + L" --dontmerge";
    std::vector<std::wstring> arguments;
    ASSERT_TRUE(SplitArguments(line, arguments)) << line;
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"update", argument, L"--dontmerge"})) << line;
    if (BackslashSeparates || ReadAlikeByBothRules(line)) {
      EXPECT_EQ(platform::SplitCommandLine(line), arguments) << line;
    }
  }
}

TEST(QuotedTest, JoinsTheTextBeforeIt) {
  std::wstring text = L"getfile --file=";
  AppendQuoted(text, L"C:\\Temp\\a \"b\".tmp");
  std::vector<std::wstring> arguments;
  ASSERT_TRUE(SplitArguments(text, arguments));
  EXPECT_EQ(arguments, (std::vector<std::wstring>{L"getfile", L"--file=C:\\Temp\\a \"b\".tmp"}));
}

TEST(QuotedCommentTest, LineBreaksBackslashesAndQuotesSurviveAsOneArgument) {
  const struct {
    std::wstring_view comment;
    std::wstring_view quoted;
  } cases[] = {
      {L"Fix the footsteps", L"\"Fix the footsteps\""},
      {L"line one\r\nline two", L"\"line one\\r\\nline two\""},
      {L"unix\nbreak", L"\"unix\\nbreak\""},
      {L"lone\rcr", L"\"lone\\rcr\""},
      {L"C:\\WS\\", L"\"C:\\\\WS\\\\\""},
      {L"literal \\n stays", L"\"literal \\\\n stays\""},
      {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
      {L"\"\r\n\" && exit", L"\"\"\"\\r\\n\"\" && exit\""},
      {L"\\", L"\"\\\\\""},
      {L"\u00e9t\u00e9 \u65e5\u672c\t\U0001F3B5", L"\"\u00e9t\u00e9 \u65e5\u672c\t\U0001F3B5\""},
  };
  for (const auto& c : cases) {
    std::wstring text;
    AppendQuotedComment(text, c.comment);
    EXPECT_EQ(text, c.quoted) << std::wstring(c.comment);
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos);
    std::vector<std::wstring> arguments;
    const std::wstring line = L"checkin --all \"C:\\a\" -c=" + text;
    ASSERT_TRUE(SplitArguments(line, arguments)) << line;
    ASSERT_EQ(arguments.size(), 4u) << line;
    ASSERT_TRUE(arguments[3].starts_with(L"-c="));
    EXPECT_EQ(DecodeComment(std::wstring_view(arguments[3]).substr(3)), c.comment) << line;
  }
}

TEST(CheckCommandValueTest, RefusesLineBreaksAndNulNamingTheValue) {
  const struct {
    std::wstring value;
    bool ok;
    std::wstring_view shown;
  } cases[] = {
      {L"C:\\WS\\a.wav", true, L""},
      {L"C:\\WS\\say \"hi\"\\", true, L""},
      {L"C:\\WS\\tab\t\u00e4\U0001F3B5", true, L""},
      {L"", true, L""},
      {L"C:\\WS\\bad\nname.wav", false, L"\"C:\\WS\\bad<LF>name.wav\""},
      {L"C:\\WS\\bad\rname.wav", false, L"\"C:\\WS\\bad<CR>name.wav\""},
      {L"C:\\WS\\a.wav\r\nstatus", false, L"\"C:\\WS\\a.wav<CR><LF>status\""},
      {std::wstring(L"C:\\WS\\nul\0x.wav", 15), false, L"\"C:\\WS\\nul<NUL>x.wav\""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = CheckCommandValue(c.value);
    EXPECT_EQ(outcome.ok, c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(outcome.message, L"");
      continue;
    }
    EXPECT_EQ(outcome.message, L"Refused to send a command to Trellic SCM Shell Process.\r\nThe name " +
                                   std::wstring(c.shown) +
                                   L" holds a line break or NUL character, which no command line can carry.");
  }
}

TEST(CheckCommandValueTest, RefusesCharactersWithoutUtf8Form) {
  // Surrogate halves written as two units: a pair in UTF-16, two lone halves where wchar_t is 32 bits.
  const std::wstring halves{static_cast<wchar_t>(0xD83C), static_cast<wchar_t>(0xDFB5)};
  const struct {
    std::wstring value;
    bool ok;
  } cases[] = {
      {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L".wav", false},
      {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xDC00)) + L"x.wav", false},
      {L"C:\\WS\\" + halves + L".wav", sizeof(wchar_t) == 2},
      {L"C:\\WS\\" + std::wstring(halves.rbegin(), halves.rend()) + L".wav", false},
      {L"C:\\WS\\\U0001F3B5.wav", true},
  };
  for (const auto& c : cases) {
    const Outcome outcome = CheckCommandValue(c.value);
    EXPECT_EQ(outcome.ok, c.ok) << c.value.size();
    if (!c.ok) {
      EXPECT_NE(outcome.message.find(L"without a UTF-8 form"), std::wstring::npos);
    }
  }
}

TEST(CheckCommandValueTest, ListNamesItsFirstRefusedValue) {
  EXPECT_TRUE(CheckCommandValues({}).ok);
  EXPECT_TRUE(CheckCommandValues({L"C:\\a", L"C:\\b c"}).ok);
  const Outcome refused = CheckCommandValues({L"C:\\a", L"C:\\b\n", L"C:\\c\r"});
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find(L"\"C:\\b<LF>\""), std::wstring::npos) << refused.message;
  EXPECT_EQ(refused.message.find(L"C:\\c"), std::wstring::npos) << refused.message;
}

TEST(CheckCommentTest, KeepsLineBreaksAndRefusesNul) {
  EXPECT_TRUE(CheckComment(L"").ok);
  EXPECT_TRUE(CheckComment(L"two\r\nlines \\ \"quoted\"").ok);
  const Outcome refused = CheckComment(std::wstring(L"a\0b\nc", 5));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, L"Refused to send a command to Trellic SCM Shell Process.\r\n"
                             L"The checkin comment \"a<NUL>b<LF>c\" holds a NUL character.");
}

} // namespace

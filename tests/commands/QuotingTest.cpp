// Values in command lines: quoted so that each stays one argument, refused when no line can carry it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuotingReference.h"
#include "commands/Quoting.h"
#include "platform/path_style.h"
#include "platform/process.h"

namespace {

using quoting_reference::DecodeComment;
using quoting_reference::ReadAlikeByBothRules;
using quoting_reference::SplitArguments;

// Decides which expectation applies to a folder ending in a backslash: the table's columns, or the
// value unchanged.
constexpr bool BackslashSeparates = platform::PathSeparator == L'\\';

// AddValue adds no blank of its own, so from an empty command the result is exactly the quoted
// value.
std::wstring Quoted(std::wstring_view value) {
  return CommandText().AddValue(value).Text();
}

// Each value is checked twice: against the exact text, and by splitting a whole line back into
// arguments, which must return the original value. Quotes inside a value are doubled and
// backslashes stay as they are.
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
    // The second path guards the end of the first: if the closing quote were misread, the two
    // would run together and the argument count would change.
    const std::wstring line = L"move " + Quoted(c.value) + L" " + Quoted(L"C:\\dest");
    ASSERT_TRUE(SplitArguments(line, arguments)) << line;
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"move", std::wstring(c.value), L"C:\\dest"})) << line;
    // The two rule sets can differ on a backslash before a quote. `a\"b` is sent as `"a\""b"`:
    // read literally, the doubled quote is one quote, but by the Windows rules the backslash
    // escapes the first quote and the second one closes the argument. Such lines are compared with
    // the first reading only.
    if (ReadAlikeByBothRules(line)) {
      EXPECT_EQ(platform::SplitCommandLine(line), arguments) << line; // the usual Windows rules
    }
  }
}

// By the usual Windows rules a backslash before the closing quote escapes it and the argument runs on
// to the end of the line; a client that reads backslashes literally must still get the same folder.
TEST(QuotedTest, AFolderEndingInABackslashArrivesAsTheSameFolderByBothRules) {
  // Where the backslash separates names, all trailing ones go: `C:\Proj\Audio\\` loses both. A
  // root cannot lose its backslash without naming another folder, so it gets a dot instead and
  // `C:\` becomes `C:\.`, which ends in no backslash either. A trailing '/' stays, because it does
  // not escape a quote.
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
    // The option after the folder shows that the argument ends where it should; with an escaped
    // closing quote, --dontmerge would become part of the folder name.
    const std::wstring line = L"update " + Quoted(value) + L" --dontmerge";
    std::vector<std::wstring> arguments;
    ASSERT_TRUE(SplitArguments(line, arguments)) << line;
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"update", argument, L"--dontmerge"})) << line;
    // With backslash separators both readings must agree for every row. Elsewhere the trailing
    // backslash is kept, so only lines that both rules read alike can be compared.
    if (BackslashSeparates || ReadAlikeByBothRules(line)) {
      EXPECT_EQ(platform::SplitCommandLine(line), arguments) << line;
    }
  }
}

TEST(QuotedTest, JoinsTheTextBeforeIt) {
  // Text given to the constructor goes in unquoted, so the quotes open in the middle of the
  // argument: `--file="C:\Temp\a ""b"".tmp"` must still split as one.
  CommandText text(L"getfile --file=");
  text.AddValue(L"C:\\Temp\\a \"b\".tmp");
  std::vector<std::wstring> arguments;
  ASSERT_TRUE(SplitArguments(text.Text(), arguments));
  EXPECT_EQ(arguments, (std::vector<std::wstring>{L"getfile", L"--file=C:\\Temp\\a \"b\".tmp"}));
}

TEST(QuotedCommentTest, LineBreaksBackslashesAndQuotesSurviveAsOneArgument) {
  // Doubling backslashes is what keeps typed text apart from escapes: a comment with a backslash
  // and the letter n is sent as `\\n` and comes back as typed, while a real line feed is sent as
  // `\n`.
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
    const std::wstring text = CommandText().AddComment(c.comment).Text();
    EXPECT_EQ(text, c.quoted) << std::wstring(c.comment);
    // A command is a single line, so no raw line break may remain in the quoted comment.
    EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos);
    std::vector<std::wstring> arguments;
    const std::wstring line = L"checkin --all \"C:\\a\" -c=" + text;
    ASSERT_TRUE(SplitArguments(line, arguments)) << line;
    ASSERT_EQ(arguments.size(), 4u) << line;
    // This must hold before the prefix of three characters is cut off below.
    ASSERT_TRUE(arguments[3].starts_with(L"-c="));
    EXPECT_EQ(DecodeComment(std::wstring_view(arguments[3]).substr(3)), c.comment) << line;
  }
}

// A refused value turns the whole command into its refusal: nothing of it may be sent.
Outcome RefusalOf(const CommandText& text) {
  // Checks on each use that Refused() and the refusal's `ok` are opposites, so the tests below
  // need not repeat it.
  EXPECT_EQ(text.Refused(), !text.Refusal().ok);
  if (text.Refused()) {
    EXPECT_EQ(text.Text(), L"");
  }
  return text.Refusal();
}

TEST(CommandValueCheckTest, RefusesLineBreaksAndNulNamingTheValue) {
  const struct {
    // Owning strings, because one row holds a NUL in the middle. Its length of 15 is given
    // explicitly; a conversion from the bare literal would stop at the NUL after 9 characters. The
    // last row has both a lone surrogate and a line break, and the line break is the one reported.
    std::wstring value;
    bool ok;
    std::wstring shown;
  } cases[] = {
      {L"C:\\WS\\a.wav", true, L""},
      {L"C:\\WS\\say \"hi\"\\", true, L""},
      {L"C:\\WS\\tab\t\u00e4\U0001F3B5", true, L""},
      {L"", true, L""},
      {L"C:\\WS\\bad\nname.wav", false, L"\"C:\\WS\\bad<LF>name.wav\""},
      {L"C:\\WS\\bad\rname.wav", false, L"\"C:\\WS\\bad<CR>name.wav\""},
      {L"C:\\WS\\a.wav\r\nstatus", false, L"\"C:\\WS\\a.wav<CR><LF>status\""},
      {std::wstring(L"C:\\WS\\nul\0x.wav", 15), false, L"\"C:\\WS\\nul<NUL>x.wav\""},
      {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L"\n.wav", false,
       L"\"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L"<LF>.wav\""},
  };
  for (const auto& c : cases) {
    // More text is added after the value, so a refusal must also survive later additions.
    const Outcome outcome = RefusalOf(CommandText(L"move ").AddValue(c.value).Add(L" \"C:\\b\""));
    EXPECT_EQ(outcome.ok, c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(outcome.Text(), L"");
      continue;
    }
    EXPECT_EQ(outcome.Text(), L"Refused to send a command to Trellic SCM Shell Process.\r\nThe name " +
                                  c.shown +
                                  L" holds a line break or NUL character, which no command line can carry.");
  }
}

// Surrogate halves written as two units: a pair in UTF-16, two lone halves where wchar_t is 32 bits.
const std::wstring Halves{static_cast<wchar_t>(0xD83C), static_cast<wchar_t>(0xDFB5)};

// Shared by the tests for names and for comments; `ok` tells whether the value can be written as
// UTF-8.
struct Utf8Case {
  std::wstring value;
  bool ok;
};

// Halves in order form U+1F3B5 in UTF-16: 0x10000 + 0x3C * 0x400 + 0x3B5. That row therefore
// passes only where wchar_t has 2 bytes. Reversed, the halves form no pair in either build.
const Utf8Case Utf8Cases[] = {
    {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L".wav", false},
    {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xDC00)) + L"x.wav", false},
    {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xD800)), false},
    {L"C:\\WS\\" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L"\\", false},
    {L"C:\\WS\\" + Halves + L".wav", sizeof(wchar_t) == 2},
    {L"C:\\WS\\" + std::wstring(Halves.rbegin(), Halves.rend()) + L".wav", false},
    {L"C:\\WS\\\U0001F3B5.wav", true},
};

TEST(CommandValueCheckTest, RefusesCharactersWithoutUtf8Form) {
  for (const auto& c : Utf8Cases) {
    const Outcome outcome = RefusalOf(CommandText(L"move ").AddValue(c.value));
    EXPECT_EQ(outcome.ok, c.ok) << c.value.size();
    if (!c.ok) {
      // The message shows the value as it was given. This includes the row ending in a backslash,
      // which the quoted form would drop on Windows.
      EXPECT_NE(outcome.Text().find(L"The name \"" + c.value + L"\" holds a character without a UTF-8 form"),
                std::wstring::npos);
    }
  }
}

TEST(CommandValueCheckTest, ListNamesItsFirstRefusedValue) {
  EXPECT_EQ(CommandText(L"add").AddValues({}).Text(), L"add");
  EXPECT_EQ(CommandText(L"add").AddValues({L"C:\\a", L"C:\\b c"}).Text(), L"add \"C:\\a\" \"C:\\b c\"");
  // The second and third names are both bad. Only the second may be named, so the refusal must not
  // be replaced by a later one.
  const Outcome refused = RefusalOf(CommandText(L"add").AddValues({L"C:\\a", L"C:\\b\n", L"C:\\c\r"}));
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.Text().find(L"\"C:\\b<LF>\""), std::wstring::npos) << refused.Text();
  EXPECT_EQ(refused.Text().find(L"C:\\c"), std::wstring::npos) << refused.Text();
}

TEST(CommandValueCheckTest, ARefusedPartRefusesTheWhole) {
  CommandText part;
  part.AddValue(L"C:\\bad\r");
  CommandText text(L"move \"C:\\a\"");
  // Neither the good value nor the prefix after the bad one clears the refusal.
  text.Add(L" ").AddValue(L"C:\\bad\r").AddValue(L"C:\\fine").AddPartialPrefix(true);
  EXPECT_EQ(RefusalOf(text).Text(), part.Refusal().Text());
  // The prefix goes in front of the text already there, although it is added last.
  EXPECT_EQ(CommandText(L"add").AddPartialPrefix(true).Text(), L"partial add");
  EXPECT_EQ(CommandText(L"add").AddPartialPrefix(false).Text(), L"add");
}

// The comment keeps its line breaks through the escapes; it refuses NUL and, like every other value,
// a character without a UTF-8 form.
TEST(CommentCheckTest, KeepsLineBreaksAndRefusesNulAndCharactersWithoutUtf8Form) {
  // An empty comment still yields a pair of quotes here; leaving out the option is up to the
  // checkin command.
  EXPECT_EQ(CommandText().AddComment(L"").Text(), L"\"\"");
  EXPECT_FALSE(CommandText().AddComment(L"two\r\nlines \\ \"quoted\"").Refused());
  // The length of 5 keeps the characters after the NUL. The line feed is shown as <LF> in the
  // message but is not the reason for the refusal.
  const Outcome refused = RefusalOf(CommandText(L"checkin -c=").AddComment(std::wstring(L"a\0b\nc", 5)));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.Text(), L"Refused to send a command to Trellic SCM Shell Process.\r\n"
                            L"The checkin comment \"a<NUL>b<LF>c\" holds a NUL character.");
  for (const auto& c : Utf8Cases) {
    // The line break before the value is allowed in a comment, so the outcome depends on the value
    // alone.
    const Outcome outcome = RefusalOf(CommandText(L"checkin -c=").AddComment(L"Louder\r\n" + c.value));
    EXPECT_EQ(outcome.ok, c.ok) << c.value.size();
    if (!c.ok) {
      EXPECT_EQ(outcome.Text(),
                L"Refused to send a command to Trellic SCM Shell Process.\r\n"
                L"The checkin comment \"Louder<CR><LF>" +
                    c.value +
                    L"\" holds a character without a UTF-8 form; the client would be given another text.");
    }
  }
}

} // namespace

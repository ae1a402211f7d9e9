// Cutting a message into lines for the host's log, and joining output lines into one message.
#include <gtest/gtest.h>

#include "commands/TextLines.h"

namespace {

using Lines = std::vector<std::wstring>;

TEST(SplitLinesTest, CutsAtCrLfOnly) {
  const struct {
    std::wstring_view text;
    Lines lines;
  } cases[] = {
      {L"", {}},
      {L"a", {L"a"}},
      {L"a\r\n", {L"a"}},
      {L"a\r\n\r\nb", {L"a", L"", L"b"}},
      {L"\r\n", {L""}},
      {L"\r\n\r\n", {L"", L""}},
      {L"a\nb\rc", {L"a\nb\rc"}}, // a lone LF or CR stays inside its line
      {L"a\r\r\nb", {L"a\r", L"b"}},
      {L"a\r\n\nb\r", {L"a", L"\nb\r"}},
      {L"M\u00fasica\r\n\u65e5\u672c", {L"M\u00fasica", L"\u65e5\u672c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines) << std::wstring(c.text);
  }
}

TEST(JoinLinesTest, EveryLineEndsWithCrLf) {
  EXPECT_EQ(JoinLines({}), L"");
  EXPECT_EQ(JoinLines({L""}), L"\r\n");
  EXPECT_EQ(JoinLines({L"a", L"", L"b"}), L"a\r\n\r\nb\r\n");
  // Joined and split again, lines without CR LF inside come back as they were.
  const Lines lines = {L"first", L"", L"C:\\WS\\a.wav", L"\u00e4"};
  EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

} // namespace

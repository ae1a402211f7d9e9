// Every command text, byte for byte, including the partial forms and the order of the update options.
#include <gtest/gtest.h>

#include "commands/ChangeCommands.h"
#include "commands/ClientQueries.h"
#include "commands/StatusParsing.h"
#include "commands/WorkspaceCommands.h"
#include "platform/path_style.h"

namespace {

// How a folder given with a trailing backslash is quoted: the backslash is dropped where it separates
// names (see QuotingTest), and is part of the name elsewhere.
std::wstring QuotedFolder(std::wstring_view withoutBackslash) {
  // Picks the closing characters: for `C:\dir` the result is `"C:\dir"` where the backslash
  // separates names, and `"C:\dir\"` elsewhere.
  const std::wstring_view end = platform::PathSeparator == L'\\' ? L"\"" : L"\\\"";
  return L"\"" + std::wstring(withoutBackslash) + std::wstring(end);
}

// The second path contains a blank, so a command that failed to quote its names would show a
// different text here.
const std::vector<std::wstring> TwoFiles = {L"C:\\WS\\Audio\\a.wav", L"C:\\WS\\My Audio\\b.wav"};

// The file list of every change command: a blank and the quoted name for each file, in order.
std::wstring FileList(const std::vector<std::wstring>& files) {
  CommandText text;
  // AddValues puts the blank before each name, not after it, so an empty list adds nothing and the
  // list can directly follow a command word.
  text.AddValues(files);
  return text.Text();
}

TEST(FileListTest, BlankAndQuotedNameForEachFile) {
  EXPECT_EQ(FileList({}), L"");
  EXPECT_EQ(FileList({L"C:\\a"}), L" \"C:\\a\"");
  EXPECT_EQ(FileList(TwoFiles), L" \"C:\\WS\\Audio\\a.wav\" \"C:\\WS\\My Audio\\b.wav\"");
  EXPECT_EQ(FileList({L"C:\\say \"hi\".wav", L"C:\\dir\\"}),
            L" \"C:\\say \"\"hi\"\".wav\" " + QuotedFolder(L"C:\\dir"));
}

TEST(ChangeCommandTextTest, FullAndPartialForms) {
  // Three things are easy to break here. `undo -r` is followed by two blanks, one of them from the
  // file list. Only the full checkin has --private. An empty comment leaves out -c= altogether,
  // and a given one comes after the files. The last row shows the comment's own escapes: the line
  // break becomes \r\n in letters, quotes are doubled, and so are backslashes, including the last
  // one, in every build.
  const struct {
    CommandText actual;
    std::wstring_view expected;
  } cases[] = {
      {AddCommandText(false, TwoFiles), L"add \"C:\\WS\\Audio\\a.wav\" \"C:\\WS\\My Audio\\b.wav\""},
      {AddCommandText(true, TwoFiles), L"partial add \"C:\\WS\\Audio\\a.wav\" \"C:\\WS\\My Audio\\b.wav\""},
      {CheckoutCommandText(false, TwoFiles),
       L"checkout \"C:\\WS\\Audio\\a.wav\" \"C:\\WS\\My Audio\\b.wav\""},
      {CheckoutCommandText(true, {L"C:\\a"}), L"partial checkout \"C:\\a\""},
      {UndoCommandText(false, TwoFiles), L"undo -r  \"C:\\WS\\Audio\\a.wav\" \"C:\\WS\\My Audio\\b.wav\""},
      {UndoCommandText(true, {L"C:\\a"}), L"partial undo -r  \"C:\\a\""},
      {CheckinCommandText(false, TwoFiles, L""),
       L"checkin --all --private \"C:\\WS\\Audio\\a.wav\" \"C:\\WS\\My Audio\\b.wav\""},
      {CheckinCommandText(true, {L"C:\\a"}, L""), L"partial checkin --all \"C:\\a\""},
      {CheckinCommandText(false, {L"C:\\a"}, L"Louder steps"),
       L"checkin --all --private \"C:\\a\" -c=\"Louder steps\""},
      {CheckinCommandText(true, {L"C:\\a"}, L"x"), L"partial checkin --all \"C:\\a\" -c=\"x\""},
      {CheckinCommandText(false, {L"C:\\a"}, L"Two\r\nlines \"quoted\" C:\\dir\\"),
       L"checkin --all --private \"C:\\a\" -c=\"Two\\r\\nlines \"\"quoted\"\" C:\\\\dir\\\\\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.Text(), c.expected);
  }
}

// The options appear as dontmerge, ignorechanges, cloaked, override, which is not the order of the
// fields. A partial update drops them all, even when all four are set.
TEST(UpdateCommandTextTest, OptionsInTheirCommandOrder) {
  const std::wstring_view ws = L"C:\\WS";
  const struct {
    bool partial;
    // The rows fill the fields by position: {true, false, false, true} means cloaked and override.
    // Reordering the fields would change what the rows mean without a compile error.
    UpdateOptions options; // cloaked, dontMerge, ignoreChanges, override
    std::wstring_view expected;
  } cases[] = {
      {false, {false, false, false, false}, L"update \"C:\\WS\""},
      {false, {false, true, true, false}, L"update \"C:\\WS\" --dontmerge --ignorechanges"},
      {false,
       {true, true, true, true},
       L"update \"C:\\WS\" --dontmerge --ignorechanges --cloaked --override"},
      {false, {true, false, false, true}, L"update \"C:\\WS\" --cloaked --override"},
      {false, {false, false, true, false}, L"update \"C:\\WS\" --ignorechanges"},
      {true, {true, true, true, true}, L"partial update \"C:\\WS\""},
      {true, {false, false, false, false}, L"partial update \"C:\\WS\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateCommandText(c.partial, c.options, ws).Text(), c.expected);
  }
}

TEST(WorkspaceCommandTextTest, QuotedPathsInTheirPlaces) {
  const struct {
    CommandText actual;
    // An owning string, unlike the views in the other tables, because the last row is joined at
    // run time and a view of that temporary would dangle.
    std::wstring expected;
  } cases[] = {
      {HistoryCommandText(L"C:\\WS\\a.wav"),
       L"history --format=\"{0} cs:{1} User:{5} '{4}'\" \"C:\\WS\\a.wav\""},
      {MoveCommandText(L"C:\\WS\\a.wav", L"C:\\WS\\New Folder\\a.wav"),
       L"move \"C:\\WS\\a.wav\" \"C:\\WS\\New Folder\\a.wav\""},
      {RemoveControlledCommandText(L"C:\\WS\\a.wav"), L"remove controlled \"C:\\WS\\a.wav\""},
      {RemovePrivateCommandText(L"C:\\WS\\a.wav"), L"remove private --verbose \"C:\\WS\\a.wav\""},
      {GetFileCommandText(L"C:\\WS\\a.wav", L"C:\\Temp\\trc1.tmp"),
       L"getfile \"C:\\WS\\a.wav\" --file=\"C:\\Temp\\trc1.tmp\""},
      {WorkspaceFromPathCommandText(L"C:\\WS\\Project"),
       L"getworkspacefrompath \"C:\\WS\\Project\" --format={1}"},
      {MoveCommandText(L"C:\\WS\\\"odd\".wav", L"C:\\WS\\"),
       L"move \"C:\\WS\\\"\"odd\"\".wav\" " + QuotedFolder(L"C:\\WS")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.Text(), c.expected);
  }
}

// Every value of every command passes the check: one refused value in any place refuses the command.
TEST(CommandTextRefusalTest, ARefusedValueInAnyPlaceRefusesTheCommand) {
  // The line break would end the command early and leave the rest of the name as a second,
  // complete command line.
  const std::wstring bad = L"C:\\WS\\a.wav\r\nremove controlled \"C:\\WS\"";
  const std::wstring lone(1, static_cast<wchar_t>(0xDC00));
  // The refused name comes second, so checking only the first name of a list would not be enough.
  const std::vector<std::wstring> badLast = {L"C:\\a", bad};
  // Commands that take two values appear once with the refused value in each place: move and
  // getfile by path, checkin by file and by comment. A new command text with a value needs a row
  // here for each place.
  const CommandText cases[] = {
      AddCommandText(false, badLast),
      CheckoutCommandText(true, badLast),
      UndoCommandText(false, badLast),
      CheckinCommandText(false, badLast, L"ok"),
      CheckinCommandText(true, {L"C:\\a"}, L"bad " + lone),
      UpdateCommandText(false, {}, bad),
      UpdateCommandText(true, {}, bad),
      HistoryCommandText(bad),
      MoveCommandText(bad, L"C:\\b"),
      MoveCommandText(L"C:\\a", bad),
      RemoveControlledCommandText(bad),
      RemovePrivateCommandText(bad),
      GetFileCommandText(bad, L"C:\\Temp\\t"),
      GetFileCommandText(L"C:\\a", bad),
      WorkspaceFromPathCommandText(bad),
      StatusCommandText(bad),
  };
  for (const CommandText& c : cases) {
    EXPECT_TRUE(c.Refused());
    // The text is empty after a refusal, so not even the part before the bad value remains to be
    // sent.
    EXPECT_EQ(c.Text(), L"");
    // Only the common first line is compared, since the reason after it differs between the bad
    // name and the bad comment.
    EXPECT_TRUE(
        c.Refusal().Text().starts_with(L"Refused to send a command to Trellic SCM Shell Process.\r\n"))
        << c.Refusal().Text();
  }
}

} // namespace

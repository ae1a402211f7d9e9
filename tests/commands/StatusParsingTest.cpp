// Status lines: codes to bits, item paths, fields, and the two views built from all lines.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "WholeAnswer.h"
#include "commands/LetterCase.h"
#include "commands/StatusParsing.h"

namespace {

using whole_answer::CollectChangedItems;
using whole_answer::MatchFilesStatus;

// The table and StatusCodes are walked in step, so the order of StatusCodes is fixed here as well
// as its values: swapping two entries fails although each bit is still right.
TEST(StatusFlagsTest, BitsAreTheSharedValues) {
  const struct {
    std::wstring_view code;
    std::uint32_t bit;
  } expected[] = {
      {L"PR", 0x1},   {L"AD", 0x2},   {L"DE", 0x4},    {L"LD", 0x8},    {L"CH", 0x10},
      {L"CO", 0x20},  {L"CP", 0x40},  {L"RP", 0x80},   {L"LM", 0x100},  {L"MV", 0x200},
      {L"IG", 0x400}, {L"CL", 0x800}, {L"DC", 0x1000}, {L"HC", 0x2000},
  };
  // The loop indexes both tables with one counter, so a StatusCodes longer than the table would
  // read past its end. That is why this stops the test instead of only recording a failure.
  ASSERT_EQ(std::size(expected), StatusCodes.size());
  for (std::size_t i = 0; i < StatusCodes.size(); ++i) {
    EXPECT_EQ(StatusCodes[i].code, expected[i].code);
    EXPECT_EQ(StatusCodes[i].bit, expected[i].bit) << "code " << i;
    // The whole mask is compared, so a code that sets its own bit and a second one as well fails
    // too.
    const std::wstring line = std::wstring(expected[i].code) + L"#~#~#C:\\WS\\a.wav";
    EXPECT_EQ(ParseStatusCodes(line), expected[i].bit) << "code " << i;
  }
  EXPECT_EQ(StatusFlags::Private, 0x1u);
  EXPECT_EQ(StatusFlags::Moved, 0x200u);
  EXPECT_EQ(StatusFlags::HiddenChanged, 0x2000u);
}

// Codes are found at any position of the field, with or without blanks between them. "COCH" gives
// 0x20 | 0x10 = 0x30. In "LDC" the letter D counts twice, for LD at position 0 and DC at position
// 1, giving 0x8 | 0x1000. Without a whole separator there is no status field, so the result is 0
// even for a line that begins with a valid code.
TEST(ParseStatusCodesTest, FindsEveryCodeOfTheStatusFieldOnly) {
  const struct {
    std::wstring_view line;
    std::uint32_t flags;
  } cases[] = {
      {L"CO CH#~#~#C:\\WS\\a.wav", 0x30},
      {L"COCH#~#~#C:\\WS\\a.wav", 0x30},
      {L"CH CO#~#~#C:\\WS\\a.wav#~#~#x", 0x30},
      {L"LDC#~#~#C:\\WS\\a", StatusFlags::LocallyDeleted | StatusFlags::ContainsChanges}, // overlapping
      {L"PR IG#~#~#C:\\WS\\a", StatusFlags::Private | StatusFlags::Ignored},
      {L"  MV  #~#~#C:\\WS\\a#~#~#x#~#~#C:\\WS\\b", StatusFlags::Moved},
      {L"XX#~#~#C:\\WS\\a", 0},    // unknown code
      {L"co ch#~#~#C:\\WS\\a", 0}, // codes are upper case
      {L"C#~#~#HC", 0},            // a code after the separator is not a status
      {L"#~#~#C:\\WS\\a", 0},      // empty status field
      {L"CO CH C:\\WS\\a.wav", 0}, // no separator at all
      {L"CO#~#~", 0},              // a separator cut short
      {L"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseStatusCodes(c.line), c.flags) << std::wstring(c.line);
  }
}

// Fields count from 0, the status field being field 0. The codes choose the path, not the number
// of fields: a CH line with five fields still gives field 1, while MV or LM gives field 3. A moved
// line whose field 3 is absent or empty gives an empty path; it does not fall back to the old name
// in field 1.
TEST(ParseStatusLineTest, PathIsFieldOneOrFieldThreeForMovedItems) {
  const struct {
    std::wstring_view line;
    std::wstring_view path;
  } cases[] = {
      {L"CH#~#~#C:\\WS\\a.wav#~#~#x", L"C:\\WS\\a.wav"},
      {L"CH#~#~#C:\\WS\\a.wav", L"C:\\WS\\a.wav"},
      {L"CH#~#~#C:\\WS\\a.wav#~#~#x#~#~#C:\\WS\\b.wav#~#~#y", L"C:\\WS\\a.wav"},
      {L"MV#~#~#C:\\WS\\old.wav#~#~#x#~#~#C:\\WS\\new.wav", L"C:\\WS\\new.wav"},
      {L"LM#~#~#C:\\WS\\old.wav#~#~#x#~#~#C:\\WS\\new.wav#~#~#more", L"C:\\WS\\new.wav"},
      {L"MV CH#~#~#C:\\WS\\old.wav#~#~#x#~#~#C:\\WS\\new.wav", L"C:\\WS\\new.wav"},
      {L"MV#~#~#C:\\WS\\old.wav#~#~#x", L""},      // moved, three fields
      {L"MV#~#~#C:\\WS\\old.wav", L""},            // moved, two fields
      {L"MV#~#~#C:\\WS\\old.wav#~#~#x#~#~#", L""}, // moved, empty field 3
      {L"CH#~#~#", L""},                           // empty field 1
      {L"CH C:\\WS\\a.wav", L""},                  // no separator
      {L"", L""},
  };
  for (const auto& c : cases) {
    const StatusLine parsed = ParseStatusLine(c.line);
    EXPECT_EQ(parsed.path, c.path) << std::wstring(c.line);
    // Flags are reported even when the path is empty: "MV#~#~#C:\WS\old.wav" gives Moved and no
    // path. A caller must therefore test the path to drop an unusable line, since zero flags can
    // also go with a good path.
    EXPECT_EQ(parsed.flags, ParseStatusCodes(c.line)) << std::wstring(c.line);
  }
}

// Text with n separators gives n + 1 fields, except that empty text gives none, and an empty
// separator leaves the text whole. Matches run from the left and do not overlap: in the nine
// characters "#~#~#~#~#" the first match takes positions 0 to 4, so the one that would start at
// position 4 is gone and "~#~#" remains as the last field.
TEST(SplitFieldsTest, EmptyFieldsWhereSeparatorsMeet) {
  using Fields = std::vector<std::wstring>;
  const struct {
    std::wstring_view text;
    std::wstring_view separator;
    Fields fields;
  } cases[] = {
      {L"", L"#~#~#", {}},
      {L"", L"", {}},
      {L"a#~#~#b", L"", {L"a#~#~#b"}},
      {L"abc", L"#~#~#", {L"abc"}},
      {L"a#~#~#b", L"#~#~#", {L"a", L"b"}},
      {L"a#~#~#", L"#~#~#", {L"a", L""}},
      {L"#~#~#", L"#~#~#", {L"", L""}},
      {L"a#~#~##~#~#b", L"#~#~#", {L"a", L"", L"b"}},
      {L"#~#~#~#~#", L"#~#~#", {L"", L"~#~#"}},
      {L"8..16.", L".", {L"8", L"", L"16", L""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitFields(c.text, c.separator), c.fields) << std::wstring(c.text);
  }
}

// The text is compared as a whole, so the order of the options and the quotes around the separator
// and the path count. The separator asked for here has to be the one that the parser splits on;
// with another one, lines would come back without a path.
TEST(StatusCommandTextTest, AsksForEveryKindWithTheSeparator) {
  EXPECT_EQ(StatusCommandText(L"C:\\WS\\Project").Text(),
            L"status --noheader --machinereadable --controlledchanged --changed --private --ignored "
            L"--hiddenchanged --dirwithchanges --cloaked --fieldseparator=\"#~#~#\" \"C:\\WS\\Project\"");
}

// Starts from an empty vector, so what a test compares comes from this one call.
std::vector<StatusFlags> Match(const std::vector<std::wstring>& lines,
                               const std::vector<std::wstring>& files) {
  std::vector<StatusFlags> flags;
  MatchFilesStatus(lines, files, flags);
  return flags;
}

TEST(MatchFilesStatusTest, OneEntryPerRequestedFileInRequestOrder) {
  const std::vector<std::wstring> lines = {
      L"CO CH#~#~#c:\\ws\\audio\\a.wav#~#~#x",
      L"PR#~#~#C:\\WS\\Audio\\b.wav#~#~#x",
      L"no separator C:\\WS\\Audio\\c.wav",
      L"CH#~#~#",
      L"MV#~#~#C:\\WS\\Audio\\old.wav#~#~#x#~#~#C:\\WS\\Audio\\new.wav",
      L"MV#~#~#C:\\WS\\Audio\\gone.wav#~#~#x",
  };
  // The requests are in another order than the lines, and one file is asked for twice in different
  // letter case. Both of those entries must be filled, so a lookup cannot stop at the first
  // request that fits a line.
  const std::vector<std::wstring> files = {
      L"C:\\WS\\Audio\\B.WAV",   L"C:\\WS\\Audio\\A.WAV",   L"C:\\WS\\Audio\\c.wav",
      L"C:\\WS\\Audio\\new.wav", L"C:\\WS\\Audio\\old.wav", L"C:\\WS\\Audio\\gone.wav",
      L"D:\\Elsewhere\\a.wav",   L"C:\\WS\\Audio\\a.wav ",  L"C:\\WS\\Audio\\a.wav",
  };
  // Each 0 has its own cause: c.wav's line has no separator, old.wav is the old name of a moved
  // item, gone.wav's moved line has no field 3, the path on D: has no line, and "a.wav " with its
  // trailing blank is a different name from a.wav.
  const std::vector<StatusFlags> expected = {
      StatusFlags::Private, 0x30, 0, StatusFlags::Moved, 0, 0, 0, 0, 0x30};
  EXPECT_EQ(Match(lines, files), expected);
}

// The three lines name one path, the last through field 3 of a moved item. Flags are not merged:
// the answer is 0x10 from the first line, not 0x10 | 0x20 = 0x30.
TEST(MatchFilesStatusTest, FirstLineForAPathWinsInAnyLetterCase) {
  const std::vector<std::wstring> lines = {
      L"CH#~#~#C:\\WS\\a.wav",
      L"CO#~#~#c:\\ws\\A.WAV",
      L"MV#~#~#C:\\WS\\x.wav#~#~#-#~#~#C:\\WS\\A.wav",
  };
  EXPECT_EQ(Match(lines, {L"c:\\WS\\a.WAV"}), std::vector<StatusFlags>{StatusFlags::Changed});
}

TEST(MatchFilesStatusTest, ReplacesWhatTheVectorHeldAndSizesItToTheRequest) {
  // Five entries of a value that none of the results below has, so an entry left over from before
  // shows up as a difference in value or in size.
  std::vector<StatusFlags> flags(5, StatusFlags{0x7});
  MatchFilesStatus({L"CH#~#~#C:\\WS\\a.wav"}, {L"C:\\WS\\b.wav", L"C:\\WS\\a.wav"}, flags);
  EXPECT_EQ(flags, (std::vector<StatusFlags>{0, StatusFlags::Changed}));
  // Without lines there is still one entry per request, holding 0; without requests, as in the
  // next call, the result is empty.
  MatchFilesStatus({}, {L"C:\\WS\\a.wav"}, flags);
  EXPECT_EQ(flags, std::vector<StatusFlags>{0});
  MatchFilesStatus({L"CH#~#~#C:\\WS\\a.wav"}, {}, flags);
  EXPECT_TRUE(flags.empty());
}

// The requests share a folder; lines in and around it, in other letter cases.
TEST(MatchFilesStatusTest, LinesAroundTheFolderThatAllRequestsShare) {
  // The shared folder is C:\WS\Audio\, spelled in two letter cases. The last name differs from its
  // line in the case of a letter outside ASCII, so folding only A to Z would miss it.
  const std::vector<std::wstring> files = {L"C:\\WS\\Audio\\a.wav", L"C:\\WS\\Audio\\B.wav",
                                           L"c:\\ws\\audio\\\u00c4.wav"};
  const std::vector<std::wstring> lines = {
      L"CO#~#~#C:\\WS\\Audi",         // shorter than the folder
      L"LD#~#~#C:\\WS\\Audio\\",      // the folder itself
      L"PR#~#~#C:\\WS\\Other\\a.wav", // beside it
      L"CH#~#~#c:\\ws\\AUDIO\\A.WAV", // the folder in another case
      L"DE#~#~#C:\\WS\\Audio\\b.wav", L"AD#~#~#C:\\WS\\Audio\\\u00e4.WAV",
  };
  EXPECT_EQ(Match(lines, files),
            (std::vector<StatusFlags>{StatusFlags::Changed, StatusFlags::Deleted, StatusFlags::Added}));
  // A line for the shared folder itself matches none of the files above, but it must still answer
  // when that folder is what was requested.
  EXPECT_EQ(Match(lines, {L"C:\\WS\\Audio\\"}), std::vector<StatusFlags>{StatusFlags::LocallyDeleted});
}

// The lines as the session hands them over: a few at a time, each piece's views gone after it.
TEST(MatchFilesStatusTest, LinesHandedOverInPiecesMatchAsOneList) {
  const std::vector<std::wstring> lines = {
      L"CH#~#~#C:\\WS\\a.wav",
      L"PR#~#~#C:\\WS\\b.wav",
      L"CO#~#~#c:\\WS\\A.WAV",
      L"no separator",
      L"MV#~#~#x#~#~#-#~#~#C:\\WS\\c.wav",
      L"AD#~#~#C:\\WS\\B.wav",
  };
  // The empty request must give 0, although the line without a separator also parses to an empty
  // path: such a line is skipped, not matched.
  const std::vector<std::wstring> files = {L"C:\\WS\\c.wav", L"C:\\WS\\A.wav", L"C:\\WS\\b.WAV",
                                           L"C:\\WS\\d.wav", L"c:\\ws\\a.wav", L""};
  const std::vector<StatusFlags> expected = {
      StatusFlags::Moved, StatusFlags::Changed, StatusFlags::Private, 0, StatusFlags::Changed, 0};
  EXPECT_EQ(Match(lines, files), expected);
  for (std::size_t pieceSize = 1; pieceSize <= lines.size(); ++pieceSize) {
    FilesStatusMatch match(files);
    for (std::size_t at = 0; at < lines.size(); at += pieceSize) {
      std::vector<std::wstring> piece(
          lines.begin() + static_cast<std::ptrdiff_t>(at),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), at + pieceSize)));
      const std::vector<std::wstring_view> views(piece.begin(), piece.end());
      match.TakeLines(views.data(), views.size());
      // The views point into these strings. Overwriting the characters in place makes a matcher
      // that kept a view past TakeLines compare against question marks and give wrong flags below.
      for (std::wstring& line : piece) {
        line.assign(line.size(), L'?');
      }
    }
    std::vector<StatusFlags> flags(2, StatusFlags{0x7});
    match.Result(flags);
    EXPECT_EQ(flags, expected) << "pieces of " << pieceSize;
  }
}

// Requests whose shared folder narrows part-way through the list, once or more often, as an unsorted
// list's can; the names as a host keeps them, NUL-terminated, give the same answers and their views.
TEST(MatchFilesStatusTest, RequestsWhoseSharedFolderNarrowsPartWay) {
  const std::vector<std::wstring> lines = {
      L"CH#~#~#C:\\WS\\Audio\\a.wav",      L"PR#~#~#C:\\WS\\Music\\b.wav",
      L"CO#~#~#c:\\other\\C.wav",          L"AD#~#~#D:\\d.wav",
      L"DE#~#~#C:\\WS\\Audio\\Sub\\e.wav",
  };
  const std::wstring a = L"C:\\WS\\Audio\\a.wav", b = L"C:\\WS\\Music\\b.wav", o = L"C:\\Other\\c.wav",
                     d = L"D:\\d.wav", e = L"c:\\ws\\audio\\sub\\E.wav";
  const StatusFlags none{};
  const struct {
    std::vector<std::wstring> files;
    std::vector<StatusFlags> expected;
  } cases[] = {
      {{a, e, a}, {StatusFlags::Changed, StatusFlags::Deleted, StatusFlags::Changed}},
      {{a, b, a}, {StatusFlags::Changed, StatusFlags::Private, StatusFlags::Changed}},
      {{a, b, o, d, e, a},
       {StatusFlags::Changed, StatusFlags::Private, StatusFlags::CheckedOut, StatusFlags::Added,
        StatusFlags::Deleted, StatusFlags::Changed}},
      {{e, a, L"", e}, {StatusFlags::Deleted, StatusFlags::Changed, none, StatusFlags::Deleted}},
      {{e, L"C:\\WS\\Audio\\Sub\\", e}, {StatusFlags::Deleted, none, StatusFlags::Deleted}},
  };
  const std::vector<std::wstring_view> lineViews(lines.begin(), lines.end());
  for (const auto& each : cases) {
    EXPECT_EQ(Match(lines, each.files), each.expected) << each.files.size() << " files";
    std::vector<const wchar_t*> texts;
    for (const std::wstring& file : each.files) {
      texts.push_back(file.c_str());
    }
    // The old entry must be gone afterwards: the constructor fills this vector with one view per
    // name, in request order and with the empty name included.
    std::vector<std::wstring_view> views{L"stale"};
    FilesStatusMatch match(texts, views);
    match.TakeLines(lineViews.data(), lineViews.size());
    std::vector<StatusFlags> flags;
    match.Result(flags);
    EXPECT_EQ(flags, each.expected) << each.files.size() << " files, as the host keeps them";
    EXPECT_EQ(views, std::vector<std::wstring_view>(each.files.begin(), each.files.end()));
  }
}

// The plain form of the map: an ordered map of folded copies. Many lines of one length that differ
// in a few characters, in mixed case and with repeats, give the same answers through both.
TEST(MatchFilesStatusTest, AgreesWithAnOrderedMapOfFoldedPaths) {
  // The fixed seed makes a failing run repeatable.
  std::mt19937 random(20240501u);
  const wchar_t letters[] = L"aAbB\u00e9\u00c9\\";
  auto path = [&] {
    std::wstring text = L"C:\\WS\\Audio\\Music\\";
    for (int i = 0; i < 6; ++i) {
      text += letters[random() % (std::size(letters) - 1)];
    }
    return text;
  };
  const wchar_t* codes[] = {L"CH", L"CO", L"PR", L"MV", L"IG CL", L"XX", L"LM"};
  std::vector<std::wstring> lines;
  for (int i = 0; i < 4000; ++i) {
    std::wstring line = std::wstring(codes[random() % std::size(codes)]) + L"#~#~#" + path();
    // About a third of the lines stop after field 1. For MV and LM these have no path and must be
    // skipped; for the other codes field 1 is the path either way.
    if (random() % 3 != 0) {
      line += L"#~#~#-#~#~#" + path();
    }
    lines.push_back(std::move(line));
  }
  std::map<std::wstring, StatusFlags> reference;
  for (const std::wstring& line : lines) {
    const auto [flags, item] = ParseStatusLine(line);
    if (!item.empty()) {
      // try_emplace leaves an existing entry alone, which gives the rule that the first line wins.
      // Assigning through the index operator would let the last line win.
      reference.try_emplace(FoldedLetterCase(item), flags);
    }
  }
  std::vector<std::wstring> files;
  for (int i = 0; i < 4000; ++i) {
    files.push_back(path());
  }
  const std::vector<StatusFlags> flags = Match(lines, files);
  ASSERT_EQ(flags.size(), files.size());
  std::size_t found = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto entry = reference.find(FoldedLetterCase(files[i]));
    const StatusFlags expected = entry == reference.end() ? StatusFlags{} : entry->second;
    // A path listed with the unknown code counts as found although its flags are 0, so hits are
    // counted from the map entry and not from the flags.
    found += entry != reference.end();
    ASSERT_EQ(flags[i], expected) << "file " << i;
  }
  EXPECT_GT(found, 100u); // the case is worth running only when many requests hit
}

TEST(CollectChangedItemsTest, KeepsDuplicatesAndThePrintedCase) {
  std::vector<std::wstring> paths = {L"kept"};
  std::vector<StatusFlags> flags = {StatusFlags::Private};
  // Three of the seven lines have no path and add nothing: the one without a separator, the one
  // with an empty field 1, and the moved one without field 3. The other four are appended in line
  // order to both vectors, behind what these already held, so equal indexes keep belonging
  // together.
  CollectChangedItems(
      {
          L"CH#~#~#C:\\WS\\A.wav",
          L"no separator",
          L"CO#~#~#c:\\ws\\a.WAV",
          L"CH#~#~#",
          L"MV#~#~#C:\\WS\\old.wav#~#~#x#~#~#C:\\WS\\New.wav",
          L"MV#~#~#C:\\WS\\old.wav#~#~#x",
          L"CH#~#~#C:\\WS\\A.wav",
      },
      paths, flags);
  EXPECT_EQ(paths, (std::vector<std::wstring>{L"kept", L"C:\\WS\\A.wav", L"c:\\ws\\a.WAV", L"C:\\WS\\New.wav",
                                              L"C:\\WS\\A.wav"}));
  EXPECT_EQ(flags,
            (std::vector<StatusFlags>{StatusFlags::Private, StatusFlags::Changed, StatusFlags::CheckedOut,
                                      StatusFlags::Moved, StatusFlags::Changed}));
}

} // namespace

// The letter case in which names are compared: every letter's case, as the file system folds it.
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>

#include "WholeAnswer.h"
#include "commands/LetterCase.h"

namespace {

bool Matches(const std::wstring& printed, const std::wstring& requested) {
  std::vector<StatusFlags> flags;
  whole_answer::MatchFilesStatus({L"CH#~#~#" + printed}, {requested}, flags);
  return flags.at(0) == StatusFlags::Changed;
}

// Whole names, so that the word-at-a-time comparison and hash meet each letter at every position
// of a word and in the short last word.
TEST(LetterCaseTest, NamesMatchWhenEveryLetterFoldsAlike) {
  const struct {
    const wchar_t* printed;
    const wchar_t* requested;
    bool same;
  } cases[] = {
      {L"C:\\WS\\\u00dcber \u00c4.wav", L"c:\\ws\\\u00fcber \u00e4.wav", true},     // Latin-1
      {L"C:\\WS\\\u0152uvre \u0178.wav", L"C:\\WS\\\u0153UVRE \u00ff.WAV", true},   // Latin Extended
      {L"C:\\WS\\\u01c4\u01c5\u01c6.wav", L"C:\\WS\\\u01c6\u01c6\u01c4.wav", true}, // the three cases of DZ
      {L"C:\\WS\\\u039b\u03cc\u03b3\u03bf\u03c2", L"C:\\WS\\\u03bb\u038c\u0393\u039f\u03a3",
       true},                                       // Greek, final sigma
      {L"C:\\WS\\\u03c3", L"C:\\WS\\\u03c2", true}, // both sigmas fold to one
      {L"C:\\WS\\\u0417\u0432\u0443\u043a.wav", L"C:\\WS\\\u0437\u0412\u0423\u041a.WAV", true}, // Cyrillic
      {L"C:\\WS\\\u0531\u0562", L"C:\\WS\\\u0561\u0532", true},                                 // Armenian
      {L"C:\\WS\\\uff21\uff42", L"C:\\WS\\\uff41\uff22", true}, // full-width Latin
      {L"C:\\WS\\\u24b6.wav", L"C:\\WS\\\u24d0.wav", true},     // circled letters
      {L"C:\\WS\\\u65e5\u672c\u8a9e.WAV", L"c:\\ws\\\u65e5\u672c\u8a9e.wav",
       true},                                            // no case, ASCII around it
      {L"C:\\WS\\\u00df.wav", L"C:\\WS\\SS.wav", false}, // one letter never becomes two
      {L"C:\\WS\\\u00df.wav", L"C:\\WS\\\u1e9e.wav", false},
      {L"C:\\WS\\\u0130.wav", L"C:\\WS\\i.wav", false},       // dotted capital I is a letter of its own
      {L"C:\\WS\\\u212a.wav", L"C:\\WS\\k.wav", false},       // the Kelvin sign is no letter K
      {L"C:\\WS\\\ufb01.wav", L"C:\\WS\\FI.wav", false},      // nor a ligature two letters
      {L"C:\\WS\\\u00e9.wav", L"C:\\WS\\e\u0301.wav", false}, // composed and decomposed differ in length
      {L"C:\\WS\\\u00c4a.wav", L"C:\\WS\\\u00c4b.wav", false},
      {L"C:\\WS\\\u0417\u0432\u0443\u043a.wav", L"C:\\WS\\\u0437\u0432\u0443\u043b.wav", false},
      // Beyond 16 bits the file system folds nothing: a pair of surrogates, or one character, alike.
      {L"C:\\WS\\\U00010400.wav", L"C:\\WS\\\U00010428.wav", false},
      {L"C:\\WS\\\U0001F3B5.WAV", L"c:\\ws\\\U0001F3B5.wav", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Matches(c.printed, c.requested), c.same);
    EXPECT_EQ(Matches(c.requested, c.printed), c.same);
    EXPECT_EQ(FoldedLetterCase(c.printed) == FoldedLetterCase(c.requested), c.same);
  }
}

// The table against the C library's simple uppercase mapping where the library has a full one (a
// UTF-8 locale of glibc): every unit of 16 bits, so that a fault in the generated table shows.
TEST(LetterCaseTest, EveryUnitFoldsToItsSimpleUppercase) {
  if constexpr (sizeof(wchar_t) == 2) {
    GTEST_SKIP() << "the C library of this build knows no full case mapping";
  } else {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
      GTEST_SKIP() << "no C.UTF-8 locale";
    }
    int differences = 0;
    for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        continue;
      }
      std::uint32_t upper = static_cast<std::uint32_t>(std::towupper(static_cast<std::wint_t>(unit)));
      upper = upper > 0xFFFF ? unit : upper;
      const std::uint32_t expected = (upper >= L'A' && upper <= L'Z') ? upper + (L'a' - L'A') : upper;
      const auto folded = static_cast<std::uint32_t>(FoldLetterCase(static_cast<wchar_t>(unit)));
      if (folded != expected && ++differences < 10) {
        ADD_FAILURE() << std::hex << "U+" << unit << " folds to U+" << folded << ", not U+" << expected;
      }
    }
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ(differences, 0);
  }
}

} // namespace

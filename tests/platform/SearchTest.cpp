// The register-wide searches give what std::wstring_view::find gives, wherever the match falls against
// the register's width and whatever the units around it hold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/search.h"

namespace {

// Texts of every length up to a few registers, a wanted unit at each position (or nowhere), among
// units that share its low or high byte, so that a search comparing too few bits would stop early.
TEST(Search, AgreesWithTheLibraryAtEveryPositionAndLength) {
  const wchar_t wanted = L'\x2023';
  const wchar_t other = L'\n';
  const wchar_t lookalikes[] = {L'\x2323', L'\x2024', L'\x0023', L'\xFFFF', L'\x8000', L'a'};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::wstring text(length, L' ');
      for (std::size_t i = 0; i < length; ++i) {
        text[i] = lookalikes[i % std::size(lookalikes)];
      }
      if (at < length) {
        text[at] = wanted;
      }
      const std::wstring_view view(text);
      for (std::size_t from = 0; from <= length + 1; from += 3) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", at " << at << ", from " << from);
        EXPECT_EQ(platform::FindUnit(view, wanted, from), view.find(wanted, from));
        EXPECT_EQ(platform::FindEitherUnit(view, other, wanted, from), view.find_first_of(L"\n\x2023", from));
      }
    }
  }
}

TEST(Search, FindsWholeTextsAsTheLibraryDoes) {
  const std::wstring_view separator = L"#~#~#";
  const struct {
    std::wstring_view text;
    std::wstring_view needle;
  } cases[] = {
      {L"CH#~#C:\\a.wav#~#cs:12", separator},
      {L"#~#~", separator},       // cut short at the end
      {L"##~#~#~#~#", separator}, // starts one unit after a false start
      {L"no separator in this line at all here", separator},
      {L"line\rstill the line\r\nnext", L"\r\n"},
      {L"\r\n", L"\r\n"},
      {L"\r", L"\r\n"},
      {L"", L"\r\n"},
      {L"abc", L""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    for (std::size_t from = 0; from <= c.text.size() + 1; ++from) {
      EXPECT_EQ(platform::FindText(c.text, c.needle, from), c.text.find(c.needle, from))
          << "case " << i << " from " << from;
    }
  }
}

// Where wchar_t has 32 bits, a unit beyond 16 bits is compared whole.
TEST(Search, ComparesEveryBitOfAUnit) {
  if constexpr (sizeof(wchar_t) > 2) {
    const std::wstring text = {static_cast<wchar_t>(0x1000A), static_cast<wchar_t>(0x2000A), L'\n', L'x',
                               L'y'};
    EXPECT_EQ(platform::FindUnit(text, L'\n'), 2u);
    EXPECT_EQ(platform::FindUnit(text, static_cast<wchar_t>(0x2000A)), 1u);
  }
}

} // namespace

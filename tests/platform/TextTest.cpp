// UTF-8 conversion, and the decoding of a byte stream that reads cut at arbitrary places.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace {

// café, 日本, an astral character (a musical symbol), and plain ASCII: one to four bytes each.
const std::string MixedUtf8 = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9D\x84\x9E end";

std::wstring MixedWide() {
  std::wstring text = L"caf\u00E9 \u65E5\u672C ";
  text += platform::FromUtf8("\xF0\x9D\x84\x9E"); // one or two wide characters, as the system keeps it
  text += L" end";
  return text;
}

TEST(Utf8, RoundTripsEveryLength) {
  EXPECT_EQ(platform::ToUtf8(MixedWide()), MixedUtf8);
  EXPECT_EQ(platform::FromUtf8(MixedUtf8), MixedWide());
  EXPECT_EQ(platform::ToUtf8(L""), "");
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  const Case cases[] = {
      {"a\xFF" "b", L"a\uFFFDb"},
      {"\xC3(", L"\uFFFD("},          // a lead byte without its continuation
      {"\xE0\x80\x80", L"\uFFFD\uFFFD\uFFFD"}, // an overlong form
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
      {"\x80", L"\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FromUtf8(c.bytes), c.text) << c.bytes;
  }
}

TEST(Utf8, IncompleteTailIsOnlyAValidPrefix) {
  struct Case {
    std::string bytes;
    std::size_t tail;
  };
  const Case cases[] = {
      {"abc", 0},         {"ab\xC3", 1},      {"\xE6\x97", 2},  {"\xF0\x9D\x84", 3},
      {"\xE6\x97\xA5", 0}, {"a\xFF", 0},      {"\xE0\x80", 0},  {"\x80\x80\x80", 0},
      {"\xC3\xA9", 0},    {"\xF4\x90", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IncompleteUtf8Tail(c.bytes), c.tail) << c.bytes;
  }
}

// Wherever one read ends and the next begins, every character comes out whole.
TEST(Utf8Decoder, AnyCutBetweenTwoReadsKeepsCharactersWhole) {
  for (std::size_t cut = 0; cut <= MixedUtf8.size(); ++cut) {
    platform::Utf8Decoder decoder;
    std::wstring text;
    decoder.Decode(std::string_view(MixedUtf8).substr(0, cut), text);
    decoder.Decode(std::string_view(MixedUtf8).substr(cut), text);
    EXPECT_EQ(text, MixedWide()) << "cut at " << cut;
    EXPECT_FALSE(decoder.HoldsIncompleteCharacter());
  }
}

TEST(Utf8Decoder, OneByteAtATime) {
  platform::Utf8Decoder decoder;
  std::wstring text;
  for (const char byte : MixedUtf8) {
    decoder.Decode(std::string_view(&byte, 1), text);
  }
  EXPECT_EQ(text, MixedWide());
}

TEST(Utf8Decoder, ABrokenCharacterAcrossReadsIsReplacedNotHeld) {
  platform::Utf8Decoder decoder;
  std::wstring text;
  decoder.Decode("a\xE6", text);
  EXPECT_TRUE(decoder.HoldsIncompleteCharacter());
  decoder.Decode("b", text); // the held lead byte gets no continuation
  EXPECT_EQ(text, L"a\uFFFDb");
  EXPECT_FALSE(decoder.HoldsIncompleteCharacter());
}

} // namespace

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

// Long ASCII runs are widened several bytes at a time: whatever else comes at whatever offset within
// such a run, on either side of it, decodes as it does alone.
TEST(Utf8, OtherBytesAtEveryOffsetOfAnAsciiRun) {
  for (std::size_t offset = 0; offset <= 17; ++offset) {
    const std::string bytes =
        std::string(offset, 'a') + MixedUtf8 + std::string(offset, 'b') + "\xFF" + std::string(9, 'c');
    const std::wstring expected = std::wstring(offset, L'a') + MixedWide() + std::wstring(offset, L'b') +
                                  L"\uFFFD" + std::wstring(9, L'c');
    EXPECT_EQ(platform::FromUtf8(bytes), expected) << "offset " << offset;
  }
}

// How many replacement characters one invalid sequence gives is the converter's choice; that the
// text around it survives is not.
TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  const std::string invalid[] = {"\xFF", "\xC3(", "\xE0\x80\x80", "\xED\xA0\x80", "\x80", "\xF4\x90\x80\x80"};
  for (const auto& bytes : invalid) {
    const std::wstring text = platform::FromUtf8("a" + bytes + "b");
    ASSERT_GE(text.size(), 3u) << bytes;
    EXPECT_EQ(text.front(), L'a');
    EXPECT_EQ(text.back(), L'b');
    const std::wstring middle = text.substr(1, text.size() - 2);
    EXPECT_EQ(middle.find_first_not_of(L"\uFFFD("), std::wstring::npos) << bytes;
  }
}

TEST(Utf8, IncompleteTailIsOnlyAValidPrefix) {
  struct Case {
    std::string bytes;
    std::size_t tail;
  };
  const Case cases[] = {
      {"abc", 0},   {"ab\xC3", 1},   {"\xE6\x97", 2},     {"\xF0\x9D\x84", 3}, {"\xE6\x97\xA5", 0},
      {"a\xFF", 0}, {"\xE0\x80", 0}, {"\x80\x80\x80", 0}, {"\xC3\xA9", 0},     {"\xF4\x90", 0},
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

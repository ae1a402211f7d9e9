// Version texts of the client.
#include <gtest/gtest.h>

#include "commands/ClientQueries.h"

namespace {

TEST(ParseVersionTextTest, OneToFourNumbersOfThirtyOneBits) {
  const struct {
    std::wstring_view text;
    bool ok;
    ClientVersion version;
  } cases[] = {
      {L"8.0.16.3876", true, {8, 0, 16, 3876}},
      {L"9", true, {9, 0, 0, 0}},
      {L"8.1", true, {8, 1, 0, 0}},
      {L"1.2.3", true, {1, 2, 3, 0}},
      {L"007.00.0010", true, {7, 0, 10, 0}},
      {L"2147483647.0.0.2147483647", true, {2147483647, 0, 0, 2147483647}},
      {L"00000000000000000002147483647", true, {2147483647, 0, 0, 0}},
      {L"8.0.16.3876.1", false, {}},
      {L"8..16", false, {}},
      {L"8.0.16.", false, {}},
      {L".8", false, {}},
      {L".", false, {}},
      {L"", false, {}},
      {L"8.0.16.3876 ", false, {}},
      {L" 8.0", false, {}},
      {L"8.0\r", false, {}},
      {L"8.0.16b", false, {}},
      {L"v8", false, {}},
      {L"-1", false, {}},
      {L"+1", false, {}},
      {L"2147483648", false, {}},
      {L"1.99999999999999999999", false, {}},
      {L"8.\u0663", false, {}}, // a digit of another script
  };
  for (const auto& c : cases) {
    // Starting at -1 exposes a field that the parser leaves unset; a start at 0 would hide it in
    // rows such as L"9".
    ClientVersion version{-1, -1, -1, -1};
    EXPECT_EQ(ParseVersionText(c.text, version), c.ok) << std::wstring(c.text);
    // A refused text is judged by the return value alone; what version then holds is not checked.
    if (!c.ok) {
      continue;
    }
    EXPECT_EQ(version.major, c.version.major) << std::wstring(c.text);
    EXPECT_EQ(version.minor, c.version.minor) << std::wstring(c.text);
    EXPECT_EQ(version.patch, c.version.patch) << std::wstring(c.text);
    EXPECT_EQ(version.build, c.version.build) << std::wstring(c.text);
  }
}

} // namespace

// Version texts: accepted exactly when they are one to four runs of digits that fit 31 bits, and then
// the numbers are those runs.
#include <cwchar>
#include <limits>

#include "FuzzInput.h"
#include "commands/ClientQueries.h"
#include "commands/TextLines.h"

// Reads the text a second time in a plainer way, split at dots and summed digit by digit, and
// requires ParseVersionText to agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  const std::wstring text = fuzzinput::WideText(data, size);
  // No digit run yields -7, so a field that an accepting parse leaves unwritten shows up in the
  // comparison.
  ClientVersion version{-7, -7, -7, -7};
  const bool ok = ParseVersionText(text, version);

  const std::vector<std::wstring> parts = SplitFields(text, L".");
  bool expected = !parts.empty() && parts.size() <= 4;
  // Absent parts count as 0: "1.2" must give 1, 2, 0, 0.
  std::int32_t numbers[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; expected && i < parts.size(); ++i) {
    expected = !parts[i].empty();
    long long value = 0;
    for (const wchar_t c : parts[i]) {
      // Testing the value before it grows keeps the 64-bit sum from overflowing, however long the
      // run.
      if (c < L'0' || c > L'9' || value > std::numeric_limits<std::int32_t>::max()) {
        expected = false;
        break;
      }
      value = value * 10 + (c - L'0');
    }
    // Catches an excess made by the last digit, as in 2147483648, which the loop lets through.
    expected = expected && value <= std::numeric_limits<std::int32_t>::max();
    numbers[i] = static_cast<std::int32_t>(value);
  }
  Require(ok == expected, "ParseVersionText accepts");
  if (ok) {
    Require(version.major == numbers[0] && version.minor == numbers[1] && version.patch == numbers[2] &&
                version.build == numbers[3],
            "ParseVersionText numbers");
  }
  return 0;
}

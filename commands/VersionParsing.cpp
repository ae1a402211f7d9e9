// The version answer and the getworkspacefrompath command text. Pure text functions.
#include "commands/ClientQueries.h"

#include <array>
#include <limits>

#include "commands/CommandWords.h"
#include "commands/Quoting.h"

namespace {

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

// A non-empty run of digits that fits a signed 32-bit number; leading zeros are fine.
bool ReadPart(std::wstring_view part, std::int32_t& value) {
  if (part.empty()) {
    return false;
  }
  constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  std::int64_t number = 0;
  for (const wchar_t c : part) {
    // ParseVersionText has let only digits through, so the subtraction gives 0 to 9. The limit is
    // tested after each digit, so the 64-bit number cannot overflow however long the run:
    // "2147483648" is refused at its last digit.
    number = number * 10 + (c - L'0');
    if (number > largest) {
      return false;
    }
  }
  value = static_cast<std::int32_t>(number);
  return true;
}

} // namespace

bool ParseVersionText(std::wstring_view text, ClientVersion& versionOut) {
  for (const wchar_t c : text) {
    if (!IsDigit(c) && c != L'.') {
      return false;
    }
  }
  if (text.empty()) {
    return false;
  }
  // Parts that the text leaves out stay 0, so "11.2" is read as 11.2.0.0. `versionOut` is written
  // only once the whole text was accepted.
  std::array<std::int32_t, 4> parts{};
  std::size_t count = 0;
  std::size_t position = 0;
  // A final dot leads to one more, empty part, which ReadPart refuses: in "1.2." the position
  // becomes 4, the size. Without a final dot the position ends one past the size. A fifth part is
  // refused before it could be stored outside the array.
  while (position <= text.size()) {
    if (count == parts.size()) {
      return false;
    }
    const std::size_t dot = text.find(L'.', position);
    const std::size_t end = dot == std::wstring_view::npos ? text.size() : dot;
    if (!ReadPart(text.substr(position, end - position), parts[count])) {
      return false;
    }
    ++count;
    position = end + 1;
  }
  versionOut = ClientVersion{parts[0], parts[1], parts[2], parts[3]};
  return true;
}

CommandText WorkspaceFromPathCommandText(std::wstring_view path) {
  CommandText text(words::WorkspaceFromPath);
  text.AddValue(path).Add(words::WorkspaceRootFormat);
  return text;
}

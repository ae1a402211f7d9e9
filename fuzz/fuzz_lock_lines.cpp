// Lock list answers: every key is field 3 in backslash form, first line wins, nothing else is added.
#include <algorithm>

#include "FuzzInput.h"
#include "commands/LockQuery.h"
#include "commands/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  const std::vector<std::wstring> lines = SplitLines(fuzzinput::WideText(data, size));
  LockMap locks;
  ParseLockLines(lines, locks);

  LockMap reference;
  for (const std::wstring& line : lines) {
    const std::vector<std::wstring> fields = SplitFields(line, FieldSeparator);
    if (fields.size() < 4) {
      continue;
    }
    std::wstring key = fields[3];
    std::replace(key.begin(), key.end(), L'/', L'\\');
    if (reference.find(key) == reference.end()) {
      reference[key] = fields[1];
    }
  }
  Require(locks == reference, "ParseLockLines");
  for (const auto& [key, owner] : locks) {
    Require(key.find(L'/') == std::wstring::npos, "no slash in a key");
  }
  return 0;
}

// Lock list answers: every key is field 3 in this build's path form, first line wins, nothing else is added.
#include <algorithm>

#include "FuzzInput.h"
#include "commands/LockQuery.h"
#include "commands/TextLines.h"
#include "platform/path_style.h"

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
    std::replace(key.begin(), key.end(), L'/', platform::PathSeparator);
    if (reference.find(key) == reference.end()) {
      reference[key] = fields[1];
    }
  }
  Require(locks == reference, "ParseLockLines");
  return 0;
}

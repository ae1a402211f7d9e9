// Status answers: every line's flags and path, and both views, against the plain reading of the
// format (split into fields, search each code, an ordered map of lower-cased copies).
#include <cwctype>
#include <map>
#include <vector>

#include "FuzzInput.h"
#include "commands/StatusParsing.h"

namespace {

StatusFlags ReferenceFlags(const std::wstring& line) {
  const std::vector<std::wstring> fields = SplitFields(line, FieldSeparator);
  if (fields.size() < 2) {
    return {};
  }
  StatusFlags flags;
  for (const StatusCode& code : StatusCodes) {
    if (fields[0].find(code.code) != std::wstring::npos) {
      flags |= code.bit;
    }
  }
  return flags;
}

std::wstring ReferencePath(const std::wstring& line, StatusFlags flags) {
  const std::vector<std::wstring> fields = SplitFields(line, FieldSeparator);
  if (!HasAny(flags, StatusFlags::Moved | StatusFlags::LocallyMoved) && fields.size() >= 2) {
    return fields[1];
  }
  return fields.size() >= 4 ? fields[3] : std::wstring();
}

std::wstring ReferenceLower(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  }
  return text;
}

// The request as a user's selection might write it: the same name in another letter case.
std::wstring FlipAsciiCase(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') {
      c = static_cast<wchar_t>(c - 32);
    } else if (c >= L'A' && c <= L'Z') {
      c = static_cast<wchar_t>(c + 32);
    }
  }
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  const std::vector<std::wstring> lines = SplitLines(fuzzinput::WideText(data, size));

  std::map<std::wstring, StatusFlags> reference;
  std::vector<std::wstring> referencePaths;
  std::vector<StatusFlags> referenceFlags;
  std::vector<std::wstring> files;
  for (const std::wstring& line : lines) {
    const StatusFlags flags = ParseStatusCodes(line);
    Require(flags == ReferenceFlags(line), "ParseStatusCodes");
    const std::wstring path = StatusLinePath(line, flags);
    Require(path == ReferencePath(line, flags), "StatusLinePath");
    files.push_back(line);
    if (path.empty()) {
      continue;
    }
    reference.try_emplace(ReferenceLower(path), flags);
    referencePaths.push_back(path);
    referenceFlags.push_back(flags);
    files.push_back(path);
    files.push_back(FlipAsciiCase(path));
  }

  std::vector<StatusFlags> matched(3, StatusFlags{1});
  MatchFilesStatus(lines, files, matched);
  Require(matched.size() == files.size(), "MatchFilesStatus size");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto entry = reference.find(ReferenceLower(files[i]));
    Require(matched[i] == (entry == reference.end() ? StatusFlags{} : entry->second), "MatchFilesStatus");
  }

  std::vector<std::wstring> paths;
  std::vector<StatusFlags> flags;
  CollectChangedItems(lines, paths, flags);
  Require(paths == referencePaths && flags == referenceFlags, "CollectChangedItems");
  return 0;
}

// Status answers: every line's flags and path, and both views, against the plain reading of the
// format (split into fields, search each code, an ordered map of copies in the C library's uppercase).
// The lines also go to the match in pieces, as the session hands them over.
#include <algorithm>
#include <clocale>
#include <cwctype>
#include <map>
#include <vector>

#include "FuzzInput.h"
#include "WholeAnswer.h"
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

// The file system's letter case, read from the C library of a UTF-8 locale: the simple uppercase of
// each unit of 16 bits; nothing beyond them, nor a surrogate, changes.
std::wstring ReferenceFold(std::wstring text) {
  for (wchar_t& c : text) {
    const auto unit = static_cast<std::uint32_t>(c);
    if (unit > 0xFFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
      continue;
    }
    const auto upper = static_cast<std::uint32_t>(std::towupper(static_cast<std::wint_t>(unit)));
    c = upper > 0xFFFF ? c : static_cast<wchar_t>(upper);
  }
  return text;
}

// The request as a user's selection might write it: the same name in another letter case.
std::wstring FlipCase(std::wstring text) {
  for (wchar_t& c : text) {
    const auto lower = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    c = lower != c ? lower : static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
  }
  return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzzinput::Require(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr, "a C.UTF-8 locale");
  return 0;
}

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
    const StatusLine parsed = ParseStatusLine(line);
    const std::wstring path(parsed.path);
    Require(parsed.flags == flags && path == ReferencePath(line, flags), "ParseStatusLine");
    files.push_back(line);
    if (path.empty()) {
      continue;
    }
    reference.try_emplace(ReferenceFold(path), flags);
    referencePaths.push_back(path);
    referenceFlags.push_back(flags);
    files.push_back(path);
    files.push_back(FlipCase(path));
  }

  std::vector<StatusFlags> matched(3, StatusFlags{1});
  whole_answer::MatchFilesStatus(lines, files, matched);
  Require(matched.size() == files.size(), "MatchFilesStatus size");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto entry = reference.find(ReferenceFold(files[i]));
    Require(matched[i] == (entry == reference.end() ? StatusFlags{} : entry->second), "MatchFilesStatus");
  }

  FilesStatusMatch pieces(files);
  const std::size_t pieceSize = size == 0 ? 1 : 1 + data[size - 1] % 5;
  for (std::size_t at = 0; at < lines.size(); at += pieceSize) {
    std::vector<std::wstring_view> views(
        lines.begin() + static_cast<std::ptrdiff_t>(at),
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), at + pieceSize)));
    pieces.TakeLines(views.data(), views.size());
  }
  std::vector<StatusFlags> matchedInPieces;
  pieces.Result(matchedInPieces);
  Require(matchedInPieces == matched, "FilesStatusMatch in pieces");

  std::vector<std::wstring> paths;
  std::vector<StatusFlags> flags;
  whole_answer::CollectChangedItems(lines, paths, flags);
  Require(paths == referencePaths && flags == referenceFlags, "CollectChangedItems");
  return 0;
}

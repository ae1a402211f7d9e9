// The status answer: command text, line parsing and the two views over all lines. Pure text functions.
#include "commands/StatusParsing.h"

#include <cstdint>
#include <cwctype>
#include <limits>

#include "commands/Quoting.h"

namespace {

constexpr std::wstring_view StatusCommandHead =
    L"status --noheader --machinereadable --controlledchanged --changed --private --ignored "
    L"--hiddenchanged --dirwithchanges --cloaked --fieldseparator=";

// Field `index` of a line, without copying; false when the line has fewer separators than `index`.
bool FindField(std::wstring_view line, std::size_t index, std::wstring_view& field) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t found = line.find(FieldSeparator, begin);
    if (found == std::wstring_view::npos) {
      return false;
    }
    begin = found + FieldSeparator.size();
  }
  const std::size_t end = line.find(FieldSeparator, begin);
  field = line.substr(begin, end == std::wstring_view::npos ? std::wstring_view::npos : end - begin);
  return true;
}

// The bit of the two-letter code that starts with `first`; one pass over the status field finds every
// code that a substring search per code of the table would find.
std::uint32_t CodeBit(wchar_t first, wchar_t second) {
  switch (first) {
  case L'P':
    return second == L'R' ? StatusFlags::Private : 0;
  case L'A':
    return second == L'D' ? StatusFlags::Added : 0;
  case L'D':
    return second == L'E' ? StatusFlags::Deleted : second == L'C' ? StatusFlags::ContainsChanges : 0;
  case L'L':
    return second == L'D' ? StatusFlags::LocallyDeleted : second == L'M' ? StatusFlags::LocallyMoved : 0;
  case L'C':
    switch (second) {
    case L'H':
      return StatusFlags::Changed;
    case L'O':
      return StatusFlags::CheckedOut;
    case L'P':
      return StatusFlags::Copied;
    case L'L':
      return StatusFlags::Cloaked;
    default:
      return 0;
    }
  case L'R':
    return second == L'P' ? StatusFlags::Replaced : 0;
  case L'M':
    return second == L'V' ? StatusFlags::Moved : 0;
  case L'I':
    return second == L'G' ? StatusFlags::Ignored : 0;
  case L'H':
    return second == L'C' ? StatusFlags::HiddenChanged : 0;
  default:
    return 0;
  }
}

// The item path of a line as a view into it; empty when the line names no item.
std::wstring_view LinePath(std::wstring_view line, StatusFlags flags) {
  std::wstring_view path;
  if (!HasAny(flags, StatusFlags::Moved | StatusFlags::LocallyMoved) && FindField(line, 1, path)) {
    return path;
  }
  if (FindField(line, 3, path)) {
    return path;
  }
  return {};
}

// Plain ASCII needs no library call; the rest goes through the C library's lower-casing, so both sides
// of a match always fold the same way.
wchar_t LowerChar(wchar_t c) {
  if (c < 0x80) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
  }
  return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
}

bool EqualLowered(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && LowerChar(a[i]) != LowerChar(b[i])) {
      return false;
    }
  }
  return true;
}

// Hash of the lower-cased text, two characters a step.
std::uint64_t HashLowered(std::wstring_view text) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = 0x243F6A8885A308D3ull ^ text.size();
  std::size_t i = 0;
  for (; i + 1 < text.size(); i += 2) {
    const std::uint64_t word =
        static_cast<std::uint32_t>(LowerChar(text[i])) |
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(LowerChar(text[i + 1]))) << 32);
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 29;
  }
  if (i < text.size()) {
    hash = (hash ^ static_cast<std::uint32_t>(LowerChar(text[i]))) * multiplier;
  }
  hash ^= hash >> 32;
  hash *= multiplier;
  return hash ^ (hash >> 29);
}

// The map of QueryFilesStatus: lower-cased item path to the flags of its first line, with unique keys.
// Keys are compared as lower-cased texts without being copied (they stay views into the answer's
// lines), so the map costs a few words per line and never a second copy of the answer. An ordered
// structure would give the same answers: the match only ever asks for exact keys.
class FirstLineMap {
public:
  explicit FirstLineMap(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) {
      capacity *= 2;
    }
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    entries_.reserve(expected);
  }

  void InsertFirst(std::wstring_view key, StatusFlags flags) {
    const std::uint64_t hash = HashLowered(key);
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.entry == Empty) {
        slot = Slot{tag, static_cast<std::uint32_t>(entries_.size())};
        entries_.push_back(Entry{key, flags});
        return;
      }
      if (slot.tag == tag && EqualLowered(entries_[slot.entry].key, key)) {
        return;
      }
    }
  }

  [[nodiscard]] StatusFlags Find(std::wstring_view key) const {
    const std::uint64_t hash = HashLowered(key);
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.entry == Empty) {
        return {};
      }
      if (slot.tag == tag && EqualLowered(entries_[slot.entry].key, key)) {
        return entries_[slot.entry].flags;
      }
    }
  }

private:
  static constexpr std::uint32_t Empty = std::numeric_limits<std::uint32_t>::max();
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t entry = Empty;
  };
  struct Entry {
    std::wstring_view key;
    StatusFlags flags;
  };

  std::vector<Slot> slots_; // at most half full, so every probe ends at an empty slot
  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
};

} // namespace

std::wstring StatusCommandText(std::wstring_view path) {
  std::wstring text;
  text.reserve(StatusCommandHead.size() + FieldSeparator.size() + path.size() + 8);
  text += StatusCommandHead;
  AppendQuoted(text, FieldSeparator);
  text += L' ';
  AppendQuoted(text, path);
  return text;
}

StatusFlags ParseStatusCodes(std::wstring_view line) {
  const std::size_t end = line.find(FieldSeparator);
  if (end == std::wstring_view::npos) {
    return {};
  }
  StatusFlags flags;
  for (std::size_t i = 0; i + 1 < end; ++i) {
    flags |= CodeBit(line[i], line[i + 1]);
  }
  return flags;
}

std::wstring StatusLinePath(std::wstring_view line, StatusFlags flags) {
  return std::wstring(LinePath(line, flags));
}

std::wstring LowerCasePath(std::wstring_view path) {
  std::wstring lowered(path);
  for (wchar_t& c : lowered) {
    c = LowerChar(c);
  }
  return lowered;
}

void MatchFilesStatus(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& files,
                      std::vector<StatusFlags>& flagsOut) {
  flagsOut.resize(files.size());
  if (files.empty()) {
    return;
  }
  // Every entry index fits the map's 32-bit slots: a vector of 2^32 lines could not be held anyway.
  FirstLineMap map(lines.size());
  for (const std::wstring& line : lines) {
    const StatusFlags flags = ParseStatusCodes(line);
    const std::wstring_view path = LinePath(line, flags);
    if (!path.empty()) {
      map.InsertFirst(path, flags);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    flagsOut[i] = map.Find(files[i]);
  }
}

void CollectChangedItems(const std::vector<std::wstring>& lines, std::vector<std::wstring>& pathsOut,
                         std::vector<StatusFlags>& flagsOut) {
  for (const std::wstring& line : lines) {
    const StatusFlags flags = ParseStatusCodes(line);
    const std::wstring_view path = LinePath(line, flags);
    if (path.empty()) {
      continue;
    }
    pathsOut.emplace_back(path);
    flagsOut.push_back(flags);
  }
}

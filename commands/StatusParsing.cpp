// The status answer: command text, line parsing and the two views over all lines. Pure text functions.
#include "commands/StatusParsing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>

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

// Paths are hashed and compared a machine word at a time: a word of ASCII characters is lower-cased
// with a few integer operations, any other word one character at a time. The words of two texts agree
// exactly when their lower-cased characters do.
using Word = std::uint64_t;
constexpr std::size_t CharsPerWord = sizeof(Word) / sizeof(wchar_t);
constexpr Word EveryByte = 0x0101010101010101ull;
constexpr Word EveryChar = sizeof(wchar_t) == 2 ? 0x0001000100010001ull : 0x0000000100000001ull;
constexpr Word CharMask = sizeof(wchar_t) == 2 ? 0xFFFFull : 0xFFFFFFFFull;
constexpr Word NonAscii = (CharMask & ~Word{0x7F}) * EveryChar;
static_assert(sizeof(wchar_t) == 2 || sizeof(wchar_t) == 4);

Word LowerCharsOf(const wchar_t* chars) {
  Word word = 0;
  wchar_t lowered[CharsPerWord];
  for (std::size_t i = 0; i < CharsPerWord; ++i) {
    lowered[i] = LowerChar(chars[i]);
  }
  std::memcpy(&word, lowered, sizeof(word));
  return word;
}

// The word of CharsPerWord characters at `chars`, lower-cased.
Word LowerWord(const wchar_t* chars) {
  Word word = 0;
  std::memcpy(&word, chars, sizeof(word));
  if ((word & NonAscii) != 0) {
    return LowerCharsOf(chars);
  }
  // Every byte is below 0x80 here, so the sums carry into no other byte: bit 7 of a byte tells
  // "at least 'A'" and "beyond 'Z'".
  const Word atLeastA = word + EveryByte * (0x80 - 'A');
  const Word beyondZ = word + EveryByte * (0x80 - 'Z' - 1);
  const Word upper = atLeastA & ~beyondZ & (EveryByte * 0x80);
  return word | (upper >> 2);
}

// The last, shorter word of a text, padded with NUL characters.
Word LowerTail(const wchar_t* chars, std::size_t count) {
  wchar_t padded[CharsPerWord] = {};
  for (std::size_t i = 0; i < count; ++i) {
    padded[i] = chars[i];
  }
  return LowerCharsOf(padded);
}

bool EqualLowered(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const std::size_t whole = a.size() - a.size() % CharsPerWord;
  for (std::size_t i = 0; i < whole; i += CharsPerWord) {
    if (std::memcmp(a.data() + i, b.data() + i, sizeof(Word)) != 0 &&
        LowerWord(a.data() + i) != LowerWord(b.data() + i)) {
      return false;
    }
  }
  return whole == a.size() ||
         LowerTail(a.data() + whole, a.size() - whole) == LowerTail(b.data() + whole, b.size() - whole);
}

// The hash needs less than the lower-cased text: any folding under which texts that lower-case alike
// stay alike will do. Setting bit 5 of every character is one such folding for ASCII, done for a whole
// word in one operation: it takes 'A' to 'a', and the few other pairs it merges ('[' and '{', say) cost
// at most a comparison more, never a wrong answer. A word with other characters folds each one after
// lower-casing it.
Word FoldCharsOf(const wchar_t* chars) {
  Word word = 0;
  wchar_t folded[CharsPerWord];
  for (std::size_t i = 0; i < CharsPerWord; ++i) {
    folded[i] = static_cast<wchar_t>(LowerChar(chars[i]) | 0x20);
  }
  std::memcpy(&word, folded, sizeof(word));
  return word;
}

Word FoldWord(const wchar_t* chars) {
  Word word = 0;
  std::memcpy(&word, chars, sizeof(word));
  if ((word & NonAscii) != 0) {
    return FoldCharsOf(chars);
  }
  return word | (EveryChar * 0x20);
}

std::uint64_t HashFolded(std::wstring_view text) {
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t h1 = 0x243F6A8885A308D3ull ^ text.size();
  std::uint64_t h2 = 0x13198A2E03707344ull;
  const wchar_t* chars = text.data();
  const std::size_t whole = text.size() - text.size() % CharsPerWord;
  std::size_t i = 0;
  // Two independent chains, so that their multiplications overlap.
  for (; i + 2 * CharsPerWord <= whole; i += 2 * CharsPerWord) {
    h1 = (h1 ^ FoldWord(chars + i)) * k1;
    h2 = (h2 ^ FoldWord(chars + i + CharsPerWord)) * k2;
  }
  if (i < whole) {
    h1 = (h1 ^ FoldWord(chars + i)) * k1;
  }
  if (whole < text.size()) {
    wchar_t padded[CharsPerWord] = {};
    for (std::size_t j = whole; j < text.size(); ++j) {
      padded[j - whole] = chars[j];
    }
    h2 = (h2 ^ FoldCharsOf(padded)) * k2;
  }
  // The final mix spreads the high bits that the multiplications filled into the low bits of the index.
  std::uint64_t hash = h1 ^ ((h2 << 35) | (h2 >> 29));
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

// Lines and requests go through the map in small batches, whose memory is read a step ahead of their
// probes (FirstLineMap::TouchSlots and TouchKeys).
constexpr std::size_t BatchSize = 16;
constexpr std::size_t CharsPerCacheLine = 64 / sizeof(wchar_t);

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
  }

  // The probes of a batch read memory that nothing else reads soon: the home slot of each hash, and the
  // key that waits there under the same tag. These reads are made a step ahead of the probes, slots
  // first and keys a step later, in loops of independent reads whose cache misses overlap; the probes
  // then find their memory in the cache instead of waiting for it one after the other.
  void TouchSlots(const std::uint64_t* hashes, std::size_t count) const {
    std::uint16_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
      seen = static_cast<std::uint16_t>(seen ^ slots_[hashes[i] & mask_].tag);
    }
    touched_ = seen; // a volatile store, so that the reads are made
  }

  void TouchKeys(const std::uint64_t* hashes, std::size_t count) const {
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Slot& home = slots_[hashes[i] & mask_];
      if (home.key == nullptr || home.tag != Tag(hashes[i])) {
        continue;
      }
      for (std::size_t at = 0; at < home.length; at += CharsPerCacheLine) {
        seen ^= static_cast<std::uint32_t>(home.key[at]);
      }
    }
    touched_ = static_cast<std::uint16_t>(seen);
  }

  void InsertFirst(std::wstring_view key, std::uint64_t hash, StatusFlags flags) {
    const std::uint16_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.key == nullptr) {
        slot = Slot{key.data(), static_cast<std::uint32_t>(key.size()), tag,
                    static_cast<std::uint16_t>(flags.bits)};
        return;
      }
      if (slot.tag == tag && EqualLowered(slot.Key(), key)) {
        return;
      }
    }
  }

  [[nodiscard]] StatusFlags Find(std::wstring_view key, std::uint64_t hash) const {
    const std::uint16_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.key == nullptr) {
        return {};
      }
      if (slot.tag == tag && EqualLowered(slot.Key(), key)) {
        return slot.flags;
      }
    }
  }

private:
  static std::uint16_t Tag(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }

  // Everything a probe needs in 16 bytes, four to a cache line. The status bits fit in 16 bits.
  struct Slot {
    const wchar_t* key = nullptr; // empty slot; an empty path is never a key
    std::uint32_t length = 0;
    std::uint16_t tag = 0;
    std::uint16_t flags = 0;
    [[nodiscard]] std::wstring_view Key() const { return {key, length}; }
  };
  static_assert(StatusFlags::HiddenChanged <= 0xFFFF);

  std::vector<Slot> slots_; // at most half full, so every probe ends at an empty slot
  std::size_t mask_ = 0;
  mutable volatile std::uint16_t touched_ = 0;
};

} // namespace

CommandText StatusCommandText(std::wstring_view path) {
  CommandText text(StatusCommandHead);
  text.AddValue(FieldSeparator).Add(L" ").AddValue(path);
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
  // A key's length fits the map's 32 bits: the answer is cut into lines of far fewer characters.
  FirstLineMap map(lines.size());

  // The lines: parse and hash one batch while the slots of the batch before it are on their way.
  struct LineBatch {
    std::wstring_view keys[BatchSize];
    StatusFlags flags[BatchSize];
    std::uint64_t hashes[BatchSize] = {};
    std::size_t count = 0;
  };
  LineBatch lineBatches[2];
  std::size_t nextLine = 0;
  auto fill = [&](LineBatch& batch) {
    batch.count = 0;
    const std::size_t end = std::min(lines.size(), nextLine + BatchSize);
    for (; nextLine < end; ++nextLine) {
      const StatusFlags flags = ParseStatusCodes(lines[nextLine]);
      const std::wstring_view path = LinePath(lines[nextLine], flags);
      if (!path.empty()) {
        batch.keys[batch.count] = path;
        batch.flags[batch.count] = flags;
        batch.hashes[batch.count++] = HashFolded(path);
      }
    }
    map.TouchSlots(batch.hashes, batch.count);
  };
  fill(lineBatches[0]);
  for (std::size_t current = 0;; current ^= 1) {
    const bool more = nextLine < lines.size();
    if (more) {
      fill(lineBatches[current ^ 1]);
    }
    // In line order, so the first line for a path wins.
    const LineBatch& batch = lineBatches[current];
    for (std::size_t i = 0; i < batch.count; ++i) {
      map.InsertFirst(batch.keys[i], batch.hashes[i], batch.flags[i]);
    }
    if (!more) {
      break;
    }
  }

  // The requests, in three steps a batch apart: hash and read the slots, read the keys, probe.
  const std::size_t batchCount = (files.size() + BatchSize - 1) / BatchSize;
  std::uint64_t hashes[3][BatchSize];
  auto batchFiles = [&](std::size_t batch) { return std::min(BatchSize, files.size() - batch * BatchSize); };
  for (std::size_t step = 0; step < batchCount + 2; ++step) {
    if (step < batchCount) {
      std::uint64_t* batchHashes = hashes[step % 3];
      const std::size_t count = batchFiles(step);
      for (std::size_t i = 0; i < count; ++i) {
        batchHashes[i] = HashFolded(files[step * BatchSize + i]);
      }
      map.TouchSlots(batchHashes, count);
    }
    if (step >= 1 && step - 1 < batchCount) {
      map.TouchKeys(hashes[(step - 1) % 3], batchFiles(step - 1));
    }
    if (step >= 2) {
      const std::size_t batch = step - 2;
      const std::uint64_t* batchHashes = hashes[batch % 3];
      for (std::size_t i = 0; i < batchFiles(batch); ++i) {
        const std::size_t file = batch * BatchSize + i;
        flagsOut[file] = map.Find(files[file], batchHashes[i]);
      }
    }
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

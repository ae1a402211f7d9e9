// The status answer: command text, line parsing and the two views over all lines. Pure text functions.
#include "commands/StatusParsing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "commands/LetterCase.h"
#include "commands/Quoting.h"

namespace {

constexpr std::wstring_view StatusCommandHead =
    L"status --noheader --machinereadable --controlledchanged --changed --private --ignored "
    L"--hiddenchanged --dirwithchanges --cloaked --fieldseparator=";

// The flags and the item path of one line in one walk over it: the status field's codes, then the
// path field that the flags choose, as a view into the line (empty when the line names no item).
StatusFlags ParseLine(std::wstring_view line, std::wstring_view& path) {
  path = {};
  const std::size_t statusEnd = line.find(FieldSeparator);
  if (statusEnd == std::wstring_view::npos) {
    return {};
  }
  StatusFlags flags;
  for (std::size_t i = 0; i + 1 < statusEnd; ++i) {
    const auto first = static_cast<std::uint32_t>(line[i]) - L'A';
    const auto second = static_cast<std::uint32_t>(line[i + 1]) - L'A';
    if (first < CodeLetters && second < CodeLetters) {
      flags |= StatusCodePairBits[first * CodeLetters + second];
    }
  }
  const std::wstring_view rest = line.substr(statusEnd + FieldSeparator.size());
  const std::size_t index = HasAny(flags, StatusFlags::Moved | StatusFlags::LocallyMoved) ? 2 : 0;
  std::wstring_view field;
  if (FieldAt(rest, FieldSeparator, index, field)) {
    path = field;
  }
  return flags;
}

// Paths are hashed and compared a machine word at a time: a word of ASCII characters is folded with a
// few integer operations, any other word one character at a time through FoldLetterCase, which folds
// ASCII the same way. The words of two texts agree exactly when their folded characters do.
using Word = std::uint64_t;
constexpr std::size_t CharsPerWord = sizeof(Word) / sizeof(wchar_t);
constexpr Word EveryByte = 0x0101010101010101ull;
constexpr Word EveryChar = sizeof(wchar_t) == 2 ? 0x0001000100010001ull : 0x0000000100000001ull;
constexpr Word CharMask = sizeof(wchar_t) == 2 ? 0xFFFFull : 0xFFFFFFFFull;
constexpr Word NonAscii = (CharMask & ~Word{0x7F}) * EveryChar;
static_assert(sizeof(wchar_t) == 2 || sizeof(wchar_t) == 4);

[[gnu::noinline]] Word FoldedCharsOf(const wchar_t* chars) {
  Word word = 0;
  wchar_t folded[CharsPerWord];
  for (std::size_t i = 0; i < CharsPerWord; ++i) {
    folded[i] = FoldLetterCase(chars[i]);
  }
  std::memcpy(&word, folded, sizeof(word));
  return word;
}

// The word of CharsPerWord characters at `chars`, folded.
inline Word FoldedWord(const wchar_t* chars) {
  Word word = 0;
  std::memcpy(&word, chars, sizeof(word));
  if ((word & NonAscii) != 0) {
    return FoldedCharsOf(chars);
  }
  // Every byte is below 0x80 here, so the sums carry into no other byte: bit 7 of a byte tells
  // "at least 'A'" and "beyond 'Z'".
  const Word atLeastA = word + EveryByte * (0x80 - 'A');
  const Word beyondZ = word + EveryByte * (0x80 - 'Z' - 1);
  const Word upper = atLeastA & ~beyondZ & (EveryByte * 0x80);
  return word | (upper >> 2);
}

bool SameWordFolded(const wchar_t* a, const wchar_t* b) {
  return FoldedWord(a) == FoldedWord(b);
}

// How many first characters of `a` and `b`, at most `limit`, fold alike.
std::size_t CommonFoldedPrefix(std::wstring_view a, std::wstring_view b, std::size_t limit) {
  limit = std::min({limit, a.size(), b.size()});
  std::size_t i = 0;
  while (i + CharsPerWord <= limit && (std::memcmp(a.data() + i, b.data() + i, sizeof(Word)) == 0 ||
                                       SameWordFolded(a.data() + i, b.data() + i))) {
    i += CharsPerWord;
  }
  while (i < limit && FoldLetterCase(a[i]) == FoldLetterCase(b[i])) {
    ++i;
  }
  return i;
}

// Whether `text` starts with `folded` (a text already folded) once folded itself.
bool StartsWithFolded(std::wstring_view text, std::wstring_view folded) {
  if (text.size() < folded.size()) {
    return false;
  }
  std::size_t i = 0;
  for (; i + CharsPerWord <= folded.size(); i += CharsPerWord) {
    Word word = 0;
    std::memcpy(&word, folded.data() + i, sizeof(word));
    if (FoldedWord(text.data() + i) != word) {
      return false;
    }
  }
  for (; i < folded.size(); ++i) {
    if (FoldLetterCase(text[i]) != folded[i]) {
      return false;
    }
  }
  return true;
}

// Keys are folded once, into a buffer of their own, and hashed from there: the hash reads the folded
// words, so texts that fold alike hash alike, and two keys compare as plain memory. A key takes a whole
// number of hash steps there, the last one padded with NUL characters.
//
// One step of the hash is a word of folded text where wchar_t has 16 bits. Where it has 32, the
// characters of two words go into one value, so that a step takes as many characters either way; bits
// 16 and up of a character then overlap the next one's, which costs at most a comparison more.
constexpr std::size_t CharsPerStep = sizeof(Word) / 2;
static_assert(CharsPerStep % CharsPerWord == 0);

constexpr std::size_t PaddedLength(std::size_t length) {
  return (length + CharsPerStep - 1) / CharsPerStep * CharsPerStep;
}

inline Word HashStep(const wchar_t* folded) {
  Word words[CharsPerStep / CharsPerWord];
  std::memcpy(words, folded, sizeof(words));
  if constexpr (CharsPerStep == CharsPerWord) {
    return words[0];
  } else {
    return words[0] ^ (words[1] << 16);
  }
}

// Writes the `count` characters at `chars` folded to `out`, padded to PaddedLength(count), and gives
// the hash of the folded text.
std::uint64_t FoldAndHash(const wchar_t* chars, std::size_t count, wchar_t* out) {
  std::size_t i = 0;
  for (; i + CharsPerWord <= count; i += CharsPerWord) {
    const Word word = FoldedWord(chars + i);
    std::memcpy(out + i, &word, sizeof(word));
  }
  for (; i < count; ++i) {
    out[i] = FoldLetterCase(chars[i]);
  }
  const std::size_t padded = PaddedLength(count);
  for (; i < padded; ++i) {
    out[i] = L'\0';
  }
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t h1 = 0x243F6A8885A308D3ull ^ count;
  std::uint64_t h2 = 0x13198A2E03707344ull;
  std::size_t at = 0;
  // Two independent chains, so that their multiplications overlap.
  for (; at + 2 * CharsPerStep <= padded; at += 2 * CharsPerStep) {
    h1 = (h1 ^ HashStep(out + at)) * k1;
    h2 = (h2 ^ HashStep(out + at + CharsPerStep)) * k2;
  }
  if (at < padded) {
    h1 = (h1 ^ HashStep(out + at)) * k1;
  }
  // The final mix spreads the high bits that the multiplications filled into the low bits of the index.
  std::uint64_t hash = h1 ^ ((h2 << 35) | (h2 >> 29));
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

// The requests and the lines go through the map in batches, whose memory is read a step ahead of
// their probes (FileNameMap::TouchSlots and TouchKeys). A piece of the answer as the session reads it
// holds a few dozen lines: a batch takes all of them, so that their cache misses overlap.
constexpr std::size_t BatchSize = 64;
constexpr std::size_t CharsPerCacheLine = 64 / sizeof(wchar_t);

// The requested names, folded, with unique keys (without the prefix that all of them share): the
// slot of each name holds the flags of the first line that names it. The keys lie folded one after the
// other in one buffer, so that a probe reads its slot and then a few cache lines of that buffer, and a
// comparison folds nothing. The answer need not be kept: each line is looked up as it arrives. An
// ordered structure would give the same answers: the match only ever asks for exact keys.
class FileNameMap {
public:
  static constexpr std::uint16_t Named = 0x8000; // a line named the key; its flags are the rest
  static_assert(StatusFlags::HiddenChanged < Named);

  // A key of `length` characters, folded and padded at `keys`.
  struct Key {
    const wchar_t* chars;
    std::uint32_t length;
  };

  FileNameMap(std::size_t expected, std::size_t keyChars) : keys_(new wchar_t[keyChars]) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) {
      capacity *= 2;
    }
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  // The buffer of keys, for the caller to fold them into before they are entered.
  [[nodiscard]] wchar_t* Keys() { return keys_.get(); }

  // The probes of a batch read memory that nothing else reads soon: the home slot of each hash, and the
  // key that waits there under the same tag. These reads are made a step ahead of the probes, slots
  // first and keys a step later, in loops of independent reads whose cache misses overlap; the probes
  // then find their memory in the cache instead of waiting for it one after the other.
  void TouchSlots(const std::uint64_t* hashes, std::size_t count) const {
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
      seen ^= slots_[hashes[i] & mask_].tag;
    }
    touched_ = seen; // a volatile store, so that the reads are made
  }

  void TouchKeys(const std::uint64_t* hashes, std::size_t count) const {
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Slot& home = slots_[hashes[i] & mask_];
      if (home.offset == Empty || home.tag != Tag(hashes[i])) {
        continue;
      }
      const wchar_t* key = keys_.get() + home.offset;
      for (std::size_t at = 0; at < home.length; at += CharsPerCacheLine) {
        seen ^= static_cast<std::uint32_t>(key[at]);
      }
    }
    touched_ = seen;
  }

  // The slot of the key at `offset` in Keys(), entered unless an equal key is there already.
  std::size_t Insert(std::uint32_t offset, std::uint32_t length, std::uint64_t hash) {
    const std::size_t at = Find(Key{keys_.get() + offset, length}, hash);
    if (slots_[at].offset == Empty) {
      slots_[at] = Slot{offset, length, Tag(hash), 0};
    }
    return at;
  }

  // The first line for a key wins.
  void Name(Key key, std::uint64_t hash, StatusFlags flags) {
    Slot& slot = slots_[Find(key, hash)];
    if (slot.offset != Empty && (slot.flags & Named) == 0) {
      slot.flags = static_cast<std::uint16_t>(flags.bits | Named);
    }
  }

  [[nodiscard]] StatusFlags FlagsAt(std::size_t slot) const {
    return StatusFlags{static_cast<std::uint32_t>(slots_[slot].flags & ~Named)};
  }

private:
  static constexpr std::uint32_t Empty = 0xFFFFFFFFu;
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  // The slot that holds `key`, or the empty slot where it would go.
  std::size_t Find(Key key, std::uint64_t hash) const {
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.offset == Empty ||
          (slot.tag == tag && slot.length == key.length &&
           std::memcmp(keys_.get() + slot.offset, key.chars, key.length * sizeof(wchar_t)) == 0)) {
        return at;
      }
    }
  }

  // Everything a probe needs in 16 bytes, four to a cache line. The status bits fit in 15 bits.
  struct Slot {
    std::uint32_t offset = Empty; // of the key in keys_
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    std::uint16_t flags = 0;
  };

  std::vector<Slot> slots_; // at most half full, so every probe ends at an empty slot
  std::size_t mask_ = 0;
  std::unique_ptr<wchar_t[]> keys_; // left uninitialised: every key is written before it is read
  mutable volatile std::uint32_t touched_ = 0;
};

// Runs `visit(i)` for each of `count` hashes in order, three steps a batch apart: read the slots, read
// the keys, visit.
template <typename Visit>
void InBatches(const FileNameMap& map, const std::uint64_t* hashes, std::size_t count, Visit visit) {
  const std::size_t batchCount = (count + BatchSize - 1) / BatchSize;
  auto batchSize = [&](std::size_t batch) { return std::min(BatchSize, count - batch * BatchSize); };
  for (std::size_t step = 0; step < batchCount + 2; ++step) {
    if (step < batchCount) {
      map.TouchSlots(hashes + step * BatchSize, batchSize(step));
    }
    if (step >= 1 && step - 1 < batchCount) {
      map.TouchKeys(hashes + (step - 1) * BatchSize, batchSize(step - 1));
    }
    if (step >= 2) {
      const std::size_t batch = step - 2;
      for (std::size_t i = batch * BatchSize; i < batch * BatchSize + batchSize(batch); ++i) {
        visit(i);
      }
    }
  }
}

constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;

} // namespace

CommandText StatusCommandText(std::wstring_view path) {
  CommandText text(StatusCommandHead);
  text.AddValue(FieldSeparator).Add(L" ").AddValue(path);
  return text;
}

StatusFlags ParseStatusCodes(std::wstring_view line) {
  std::wstring_view path;
  return ParseLine(line, path);
}

std::wstring StatusLinePath(std::wstring_view line, StatusFlags flags) {
  std::wstring_view path;
  if (!HasAny(flags, StatusFlags::Moved | StatusFlags::LocallyMoved) &&
      FieldAt(line, FieldSeparator, 1, path)) {
    return std::wstring(path);
  }
  if (FieldAt(line, FieldSeparator, 3, path)) {
    return std::wstring(path);
  }
  return {};
}

std::wstring LowerCasePath(std::wstring_view path) {
  return FoldedLetterCase(path);
}

struct FilesStatusMatch::Map : FileNameMap {
  using FileNameMap::FileNameMap;
};

FilesStatusMatch::FilesStatusMatch(const std::vector<std::wstring>& files) : slotOf_(files.size(), NoSlot) {
  // The requests mostly share a long prefix (the project's folder). The map holds what follows it, so
  // that neither the hashes nor the comparisons read it again: a line's path is compared with the
  // prefix once, in the cache, and only a path that starts with it can name a requested file.
  std::size_t skip = 0;
  if (!files.empty()) {
    skip = files[0].size();
    for (const std::wstring& file : files) {
      skip = CommonFoldedPrefix(files[0], file, skip);
    }
    sharedPrefix_ = FoldedLetterCase(std::wstring_view(files[0]).substr(0, skip));
  }
  // Offsets and lengths fit the map's 32 bits, and slot numbers too: no request comes near them.
  std::vector<std::uint32_t> offsets(files.size());
  std::size_t keyChars = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    offsets[i] = static_cast<std::uint32_t>(keyChars);
    if (!files[i].empty()) {
      keyChars += PaddedLength(files[i].size() - skip);
    }
  }
  map_ = std::make_unique<Map>(files.size(), keyChars);
  hashes_.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].empty()) {
      hashes_[i] = FoldAndHash(files[i].data() + skip, files[i].size() - skip, map_->Keys() + offsets[i]);
    }
  }
  InBatches(*map_, hashes_.data(), files.size(), [&](std::size_t i) {
    if (!files[i].empty()) {
      slotOf_[i] = static_cast<std::uint32_t>(
          map_->Insert(offsets[i], static_cast<std::uint32_t>(files[i].size() - skip), hashes_[i]));
    }
  });
  hashes_.clear();
  hashes_.shrink_to_fit();
}

FilesStatusMatch::~FilesStatusMatch() = default;

void FilesStatusMatch::TakeLines(const std::wstring_view* lines, std::size_t count) {
  keyStarts_.clear();
  keyLengths_.clear();
  flags_.clear();
  hashes_.clear();
  // Room for every line's key folded and padded, so that the loop below never grows the buffer.
  std::size_t room = 0;
  for (std::size_t i = 0; i < count; ++i) {
    room += PaddedLength(lines[i].size());
  }
  if (lineKeys_.size() < room) {
    lineKeys_.resize(room);
  }
  const std::size_t skip = sharedPrefix_.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::wstring_view path;
    const StatusFlags flags = ParseLine(lines[i], path);
    if (path.empty() || !StartsWithFolded(path, sharedPrefix_)) {
      continue;
    }
    const std::size_t length = path.size() - skip;
    keyStarts_.push_back(static_cast<std::uint32_t>(end));
    keyLengths_.push_back(static_cast<std::uint32_t>(length));
    flags_.push_back(flags);
    hashes_.push_back(FoldAndHash(path.data() + skip, length, lineKeys_.data() + end));
    end += PaddedLength(length);
  }
  // In line order, so that the first line for a name wins.
  InBatches(*map_, hashes_.data(), hashes_.size(), [&](std::size_t i) {
    map_->Name(FileNameMap::Key{lineKeys_.data() + keyStarts_[i], keyLengths_[i]}, hashes_[i], flags_[i]);
  });
}

void FilesStatusMatch::Result(std::vector<StatusFlags>& flagsOut) const {
  flagsOut.resize(slotOf_.size());
  for (std::size_t i = 0; i < slotOf_.size(); ++i) {
    flagsOut[i] = slotOf_[i] == NoSlot ? StatusFlags{} : map_->FlagsAt(slotOf_[i]);
  }
}

void MatchFilesStatus(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& files,
                      std::vector<StatusFlags>& flagsOut) {
  FilesStatusMatch match(files);
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  match.TakeLines(views.data(), views.size());
  match.Result(flagsOut);
}

void ChangedItemsList::TakeLines(const std::wstring_view* lines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::wstring_view path;
    const StatusFlags flags = ParseLine(lines[i], path);
    if (!path.empty()) {
      paths_.emplace_back(path);
      flags_.push_back(flags);
    }
  }
}

void ChangedItemsList::AppendTo(std::vector<std::wstring>& pathsOut, std::vector<StatusFlags>& flagsOut) {
  pathsOut.insert(pathsOut.end(), std::make_move_iterator(paths_.begin()),
                  std::make_move_iterator(paths_.end()));
  flagsOut.insert(flagsOut.end(), flags_.begin(), flags_.end());
  paths_.clear();
  flags_.clear();
}

void LastLineStatus::TakeLines(const std::wstring_view* lines, std::size_t count) {
  if (count > 0) {
    flags_ = ParseStatusCodes(lines[count - 1]);
    any_ = true;
  }
}

void CollectChangedItems(const std::vector<std::wstring>& lines, std::vector<std::wstring>& pathsOut,
                         std::vector<StatusFlags>& flagsOut) {
  ChangedItemsList list;
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  list.TakeLines(views.data(), views.size());
  list.AppendTo(pathsOut, flagsOut);
}

// The status answer: command text, line parsing and the two views over all lines. Pure text functions.
#include "commands/StatusParsing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "commands/CommandWords.h"
#include "commands/LetterCase.h"
#include "commands/Quoting.h"
#include "platform/search.h"

namespace {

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

// The last, shorter word of a text, padded with NUL characters.
Word FoldedTail(const wchar_t* chars, std::size_t count) {
  wchar_t padded[CharsPerWord] = {};
  for (std::size_t i = 0; i < count; ++i) {
    padded[i] = chars[i];
  }
  return FoldedCharsOf(padded);
}

bool SameWordFolded(const wchar_t* a, const wchar_t* b) {
  return FoldedWord(a) == FoldedWord(b);
}

bool EqualFolded(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const wchar_t* left = a.data();
  const wchar_t* right = b.data();
  const std::size_t whole = a.size() - a.size() % CharsPerWord;
  // Most words are equal as they stand.
  for (std::size_t i = 0; i < whole; i += CharsPerWord) {
    if (std::memcmp(left + i, right + i, sizeof(Word)) != 0 && !SameWordFolded(left + i, right + i)) {
      return false;
    }
  }
  return whole == a.size() ||
         FoldedTail(left + whole, a.size() - whole) == FoldedTail(right + whole, b.size() - whole);
}

// The hash needs less than the folded text: any folding under which texts that fold alike stay alike
// will do. Setting bit 5 of every character is one such folding for ASCII, done for a whole word in one
// operation: it takes 'A' to 'a', and the few other pairs it merges ('[' and '{', say) cost at most a
// comparison more, never a wrong answer. A word with other characters sets it after folding each one.
// Out of line, like FoldedCharsOf, so that the loops over ASCII words stay small.
[[gnu::noinline]] Word HashCharsOf(const wchar_t* chars) {
  Word word = 0;
  wchar_t folded[CharsPerWord];
  for (std::size_t i = 0; i < CharsPerWord; ++i) {
    folded[i] = static_cast<wchar_t>(FoldLetterCase(chars[i]) | 0x20);
  }
  std::memcpy(&word, folded, sizeof(word));
  return word;
}

inline Word HashWord(const wchar_t* chars) {
  Word word = 0;
  std::memcpy(&word, chars, sizeof(word));
  if ((word & NonAscii) != 0) {
    return HashCharsOf(chars);
  }
  return word | (EveryChar * 0x20);
}

// One step of the hash: a word of folded text where wchar_t has 16 bits. Where it has 32, the
// characters of two words go into one value, so that a step takes as many characters either way; bits
// 16 and up of a character then overlap the next one's, which costs at most a comparison more.
constexpr std::size_t CharsPerStep = sizeof(Word) / 2;
static_assert(CharsPerStep % CharsPerWord == 0);

inline Word HashStep(const wchar_t* chars) {
  if constexpr (CharsPerStep == CharsPerWord) {
    return HashWord(chars);
  } else {
    return HashWord(chars) ^ (HashWord(chars + CharsPerWord) << 16);
  }
}

std::uint64_t HashFolded(std::wstring_view text) {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = 0x243F6A8885A308D3ull ^ text.size();
  const wchar_t* chars = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + CharsPerStep <= size; i += CharsPerStep) {
    hash = (hash ^ HashStep(chars + i)) * k;
  }
  if (i < size) {
    wchar_t padded[CharsPerStep] = {};
    for (std::size_t j = i; j < size; ++j) {
      padded[j - i] = chars[j];
    }
    hash = (hash ^ HashStep(padded)) * k;
  }
  // The final mix spreads the high bits that the multiplications filled into the low bits of the index.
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

// The requested names, folded, with unique keys: the slot of each name holds the flags of the first
// line that names it. Keys are compared as folded texts without being copied (they stay views into the
// requested names), so the map costs a few words per name, and the answer need not be kept: each line
// is looked up as it arrives. An ordered structure would give the same answers: the match only ever
// asks for exact keys.
class FileNameMap {
public:
  static constexpr std::uint16_t Named = 0x8000; // a line named the key; its flags are the rest
  static_assert(StatusFlags::HiddenChanged < Named);

  explicit FileNameMap(std::size_t expected) {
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
      if (home.key == nullptr || home.tag != Tag(hashes[i]) || home.length == 0) {
        continue;
      }
      // Every cache line the key spans: it need not start at the start of one.
      for (std::size_t at = 0; at < home.length; at += CharsPerCacheLine) {
        seen ^= static_cast<std::uint32_t>(home.key[at]);
      }
      seen ^= static_cast<std::uint32_t>(home.key[home.length - 1]);
    }
    touched_ = static_cast<std::uint16_t>(seen);
  }

  // The slot of `key`, entered unless it is there already.
  std::size_t Insert(std::wstring_view key, std::uint64_t hash) {
    const std::uint16_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.key == nullptr) {
        slot = Slot{key.data(), static_cast<std::uint32_t>(key.size()), tag, 0};
        return at;
      }
      if (slot.tag == tag && EqualFolded(slot.Key(), key)) {
        return at;
      }
    }
  }

  // The first line for a key wins.
  void Name(std::wstring_view key, std::uint64_t hash, StatusFlags flags) {
    const std::uint16_t tag = Tag(hash);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.key == nullptr) {
        return;
      }
      if (slot.tag == tag && EqualFolded(slot.Key(), key)) {
        if ((slot.flags & Named) == 0) {
          slot.flags = static_cast<std::uint16_t>(flags.bits | Named);
        }
        return;
      }
    }
  }

  [[nodiscard]] StatusFlags FlagsAt(std::size_t slot) const {
    return StatusFlags{static_cast<std::uint32_t>(slots_[slot].flags & ~Named)};
  }

private:
  static std::uint16_t Tag(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }

  // Everything a probe needs in 16 bytes, four to a cache line. The status bits fit in 15 bits.
  struct Slot {
    const wchar_t* key = nullptr; // empty slot; a key views a requested name
    std::uint32_t length = 0;
    std::uint16_t tag = 0;
    std::uint16_t flags = 0;
    [[nodiscard]] std::wstring_view Key() const { return {key, length}; }
  };

  std::vector<Slot> slots_; // at most half full, so every probe ends at an empty slot
  std::size_t mask_ = 0;
  mutable volatile std::uint16_t touched_ = 0;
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
  CommandText text(words::Status);
  text.AddValue(FieldSeparator).Add(words::Blank).AddValue(path);
  return text;
}

// The status field's codes, then the path field that the flags choose.
StatusLine ParseStatusLine(std::wstring_view line) {
  const std::size_t statusEnd = platform::FindText(line, FieldSeparator);
  if (statusEnd == std::wstring_view::npos) {
    return {};
  }
  StatusLine parsed;
  for (std::size_t i = 0; i + 1 < statusEnd; ++i) {
    const auto first = static_cast<std::uint32_t>(line[i]) - L'A';
    const auto second = static_cast<std::uint32_t>(line[i + 1]) - L'A';
    if (first < CodeLetters && second < CodeLetters) {
      parsed.flags |= StatusCodePairBits[first * CodeLetters + second];
    }
  }
  const std::wstring_view rest = line.substr(statusEnd + FieldSeparator.size());
  const std::size_t index = HasAny(parsed.flags, StatusFlags::Moved | StatusFlags::LocallyMoved) ? 2 : 0;
  std::wstring_view field;
  if (FieldAt(rest, FieldSeparator, index, field)) {
    parsed.path = field;
  }
  return parsed;
}

StatusFlags ParseStatusCodes(std::wstring_view line) {
  return ParseStatusLine(line).flags;
}

struct FilesStatusMatch::Map : FileNameMap {
  using FileNameMap::FileNameMap;
};

FilesStatusMatch::FilesStatusMatch(std::span<const std::wstring_view> files)
    : map_(std::make_unique<Map>(files.size())), slotOf_(files.size(), NoSlot) {
  Build(files, [&](std::size_t i) { return files[i]; });
}

FilesStatusMatch::FilesStatusMatch(const std::vector<std::wstring>& files)
    : FilesStatusMatch(std::vector<std::wstring_view>(files.begin(), files.end())) {}

FilesStatusMatch::FilesStatusMatch(std::span<const wchar_t* const> names,
                                   std::vector<std::wstring_view>& viewsOut)
    : FilesStatusMatch(names, viewsOut, EnterLater{}) {
  EnterNames();
}

FilesStatusMatch::FilesStatusMatch(std::span<const wchar_t* const> names,
                                   std::vector<std::wstring_view>& viewsOut, EnterLater)
    : names_(names), views_(&viewsOut), map_(std::make_unique<Map>(names.size())),
      slotOf_(names.size(), NoSlot), hashes_(names.size()) {
  viewsOut.resize(names.size());
}

void FilesStatusMatch::EnterNames() {
  std::vector<std::wstring_view>& views = *views_;
  // Each name's length is found as it is read for its hash, while it is in the cache.
  Build(views, [&](std::size_t i) { return views[i] = std::wstring_view(names_[i]); });
  names_ = {};
}

template <typename NameAt>
void FilesStatusMatch::Build(std::span<const std::wstring_view> files, NameAt nameAt) {
  hashes_.resize(files.size()); // allocates nothing when made for the files already
  for (std::size_t i = 0; i < files.size(); ++i) {
    hashes_[i] = HashFolded(nameAt(i));
  }
  // A name's length fits the map's 32 bits, and its slot number too: no request comes near them.
  InBatches(*map_, hashes_.data(), files.size(), [&](std::size_t i) {
    if (!files[i].empty()) {
      slotOf_[i] = static_cast<std::uint32_t>(map_->Insert(files[i], hashes_[i]));
    }
  });
  hashes_.clear();
  hashes_.shrink_to_fit();
}

FilesStatusMatch::~FilesStatusMatch() = default;

void FilesStatusMatch::TakeLines(const std::wstring_view* lines, std::size_t count) {
  keys_.clear();
  flags_.clear();
  hashes_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [flags, path] = ParseStatusLine(lines[i]);
    if (path.empty()) {
      continue;
    }
    keys_.push_back(path);
    flags_.push_back(flags);
    hashes_.push_back(HashFolded(keys_.back()));
  }
  // In line order, so that the first line for a name wins.
  InBatches(*map_, hashes_.data(), hashes_.size(),
            [&](std::size_t i) { map_->Name(keys_[i], hashes_[i], flags_[i]); });
}

void FilesStatusMatch::Result(std::vector<StatusFlags>& flagsOut) const {
  flagsOut.resize(slotOf_.size());
  for (std::size_t i = 0; i < slotOf_.size(); ++i) {
    flagsOut[i] = slotOf_[i] == NoSlot ? StatusFlags{} : map_->FlagsAt(slotOf_[i]);
  }
}

void ChangedItemsList::TakeLines(const std::wstring_view* lines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto [flags, path] = ParseStatusLine(lines[i]);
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

/*
 * Converts text between UTF-8 and the platform's wide and path forms, compares and splits relative
 * paths, turns field values into text and back, and hashes, reads and writes files. The functions
 * share no state, and parsers and file readers report failure by returning false, leaving their
 * output argument as it was. In-memory and file hashing feed the same incremental hasher, so equal
 * bytes give equal hashes by either route. Path comparisons work on '/' separated relative paths,
 * with keys that are lower-cased in ASCII where the platform's paths are Windows ones.
 */
#include "Text.h"

#include <cstring>
#include <fstream>
#include <system_error>
#include <type_traits>

namespace trcsim {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at `pos` and advances it; malformed input yields U+FFFD for one byte.
char32_t DecodeOne(std::string_view text, std::size_t& pos) {
  // The caller must ensure that `pos` is inside the text.
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
  } else {
    ++pos;
    return Replacement;
  }
  if (pos + length > text.size()) {
    ++pos;
    return Replacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded on its own
    // next. E5 followed by 'A' gives U+FFFD and then 'A', not one lost letter.
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return Replacement;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  // A value that fits a shorter form is rejected: C0 AF would otherwise be a second spelling of
  // '/'.
  const bool overlong =
      (length == 2 && value < 0x80) || (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return Replacement;
  }
  pos += length;
  return value;
}

void EncodeOne(char32_t value, std::string& out) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

// Builds the word lowest byte first by arithmetic, so hashes don't depend on the machine's byte
// order and `p` needs no alignment.
std::uint64_t ReadWord(const char* p) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) {
    word = (word << 8) | static_cast<unsigned char>(p[i]);
  }
  return word;
}

// Spreads each input bit over the whole word. Zero maps to zero, which is why Word adds a constant
// before calling it.
constexpr std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Incremental form of HashBytes, so that large files hash in fixed-size pieces.
class Hasher {
public:
  void Add(const char* data, std::size_t size) {
    length_ += size;
    while (size > 0) {
      // Whole words are taken directly only while no bytes are pending; otherwise bytes go through
      // the tail. Word boundaries thus don't depend on how the input was cut: adding 3 bytes and
      // then 9 hashes the same 8 and 4 as one call with 12.
      if (fill_ == 0 && size >= 8) {
        Word(ReadWord(data));
        data += 8;
        size -= 8;
        continue;
      }
      tail_[fill_++] = *data++;
      --size;
      if (fill_ == 8) {
        Word(ReadWord(tail_));
        fill_ = 0;
      }
    }
  }
  // Changes the state, so call it once, after the last Add.
  std::uint64_t Finish() {
    std::uint64_t last = 0;
    for (std::size_t i = fill_; i > 0; --i) {
      last = (last << 8) | static_cast<unsigned char>(tail_[i - 1]);
    }
    // At most 7 bytes are pending here, which leaves the top byte free for their count. A tail of
    // zero bytes therefore differs from no tail.
    Word(last ^ (static_cast<std::uint64_t>(fill_) << 56));
    return Mix(state_ ^ length_);
  }

private:
  void Word(std::uint64_t word) {
    state_ ^= Mix(word + 0x9E3779B97F4A7C15ULL);
    state_ = (state_ << 27) | (state_ >> 37);
    state_ = state_ * 5 + 0x52dce729;
  }
  std::uint64_t state_ = 0x243F6A8885A308D3ULL;
  std::uint64_t length_ = 0;
  char tail_[8] = {};
  std::size_t fill_ = 0;
};

} // namespace

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t value = DecodeOne(text, pos);
    if constexpr (sizeof(wchar_t) == 2) {
      // Where wchar_t has 16 bits, code points above U+FFFF need a surrogate pair: U+1F600 leaves
      // 0xF600, which gives D83D and DE00.
      if (value >= 0x10000) {
        const char32_t v = value - 0x10000;
        out += static_cast<wchar_t>(0xD800 + (v >> 10));
        out += static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
        continue;
      }
    }
    out += static_cast<wchar_t>(value);
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto value = static_cast<char32_t>(text[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      value &= 0xFFFF;
      if (value >= 0xD800 && value <= 0xDBFF && i + 1 < text.size()) {
        const auto low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    // A surrogate still standing here had no partner, and UTF-8 has no valid form for it, so it
    // becomes U+FFFD.
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
      value = Replacement;
    }
    EncodeOne(value, out);
  }
  return out;
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  // With a narrow native form the bytes pass through unchanged, even malformed ones; the wide
  // conversion replaces those with U+FFFD.
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
    return std::filesystem::path(WideFromUtf8(text));
  } else {
    return std::filesystem::path(std::string(text));
  }
}

namespace {

// A template, so that only the branch of this platform's native string type is compiled.
template <class Native> std::string Utf8FromNative(const Native& native) {
  if constexpr (std::is_same_v<typename Native::value_type, wchar_t>) {
    return Utf8FromWide(native);
  } else {
    return native;
  }
}

} // namespace

std::string Utf8FromPath(const std::filesystem::path& path) {
  return Utf8FromNative(path.native());
}

// Only ASCII letters are folded, so names that differ in the case of an accented letter keep
// different keys.
std::string PathKey(std::string_view relative) {
  if constexpr (WindowsPaths) {
    return AsciiLower(relative);
  } else {
    return std::string(relative);
  }
}

// Both arguments must already be in PathKey form. An empty scope is the root and holds everything.
bool IsSameOrBelow(std::string_view key, std::string_view scopeKey) {
  if (scopeKey.empty()) {
    return true;
  }
  if (key.size() < scopeKey.size() || key.compare(0, scopeKey.size(), scopeKey) != 0) {
    return false;
  }
  // The match must end at a folder boundary: "a/b" holds "a/b/c" but not "a/bc".
  return key.size() == scopeKey.size() || key[scopeKey.size()] == '/';
}

// Gives the answer of IsSameOrBelow on PathKey(path) without building that key. Only `path` is
// folded here, so `scopeKey` must already be a key.
bool PathWithin(std::string_view path, std::string_view scopeKey) {
  if constexpr (!WindowsPaths) {
    return IsSameOrBelow(path, scopeKey);
  } else {
    if (scopeKey.empty()) {
      return true;
    }
    if (path.size() < scopeKey.size()) {
      return false;
    }
    for (std::size_t i = 0; i < scopeKey.size(); ++i) {
      const char c = path[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scopeKey[i]) {
        return false;
      }
    }
    return path.size() == scopeKey.size() || path[scopeKey.size()] == '/';
  }
}

// The result is a view into the argument and must not outlive its text. A top-level name yields an
// empty parent, which JoinRelative accepts as the root.
std::string_view ParentOf(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

std::string_view NameOf(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

std::string JoinRelative(std::string_view parent, std::string_view name) {
  if (parent.empty()) {
    return std::string(name);
  }
  std::string joined;
  joined.reserve(parent.size() + 1 + name.size());
  joined.append(parent).append(1, '/').append(name);
  return joined;
}

// Ranks '/' below all other characters, so a folder's contents follow it directly: "a", "a/b",
// "a.txt". Plain byte order would put "a.txt" between the folder and its contents, since '.' sorts
// before '/'.
bool PathLess(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) {
      continue;
    }
    if (a[i] == '/') {
      return true;
    }
    if (b[i] == '/') {
      return false;
    }
    // Compared as unsigned, so that non-ASCII bytes sort after ASCII whether or not char is
    // signed.
    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}

// The result holds no raw tab or line break, so it can stand as one field of a tab-separated line.
// The backslash is escaped too, or UnescapeField could not tell a literal "\t" from a tab.
std::string EscapeField(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      out += c;
      break;
    }
  }
  return out;
}

std::string UnescapeField(std::string_view field) {
  if (field.find('\\') == std::string_view::npos) {
    return std::string(field);
  }
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is kept.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char next = field[++i];
    // An unknown escape yields the character itself, which is also how a doubled backslash becomes
    // one.
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Empty parts are kept, so positions stay meaningful: n separators give n + 1 parts, and empty
// text gives one empty part. The parts are views into `text`.
void SplitOn(std::string_view text, char separator, std::vector<std::string_view>& parts) {
  parts.clear();
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool ParseInt(std::string_view text, long long& value) {
  bool negative = false;
  std::size_t i = 0;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    i = 1;
  }
  // Rejects both empty text and a lone "-".
  if (i == text.size()) {
    return false;
  }
  constexpr long long Largest = 0x7FFFFFFFFFFFFFFFLL;
  long long result = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
    const int digit = text[i] - '0';
    // Tests before multiplying, since signed overflow is undefined. With 922337203685477580 so
    // far, a 7 still fits but an 8 is refused. The sign is applied last, so the most negative
    // 64-bit value is refused as well.
    if (result > (Largest - digit) / 10) {
      return false;
    }
    result = result * 10 + digit;
  }
  value = negative ? -result : result;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool ParseHex(std::string_view text, std::uint64_t& value) {
  // Sixteen digits fill 64 bits; a longer text would push its leading digits out.
  if (text.empty() || text.size() > 16) {
    return false;
  }
  std::uint64_t result = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) {
      return false;
    }
    result = (result << 4) | static_cast<std::uint64_t>(digit);
  }
  value = result;
  return true;
}

// Always 16 digits with leading zeros, so 255 ends in "ff" after fourteen zeros, and ParseHex
// reads it back.
std::string HexOf(std::uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = digits[value & 0xF];
    value >>= 4;
  }
  return out;
}

// Independent of the locale, and leaves the bytes of multi-byte UTF-8 characters intact.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::uint64_t HashBytes(std::string_view bytes) {
  Hasher hasher;
  hasher.Add(bytes.data(), bytes.size());
  return hasher.Finish();
}

namespace {

// Feeds a file to `take` in pieces of 64 KB; false when it cannot be read to its end.
template <class Take> bool ReadInPieces(const std::filesystem::path& path, Take take) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and fails the stream, yet its bytes still count, so
    // they are handed on before the loop tests the stream again.
    const auto got = in.gcount();
    if (got > 0) {
      take(buffer.data(), static_cast<std::size_t>(got));
    }
  }
  // Reaching the end sets the fail bit too; only the bad bit tells a real read error.
  return !in.bad();
}

} // namespace

bool HashFile(const std::filesystem::path& path, std::uint64_t& hash) {
  Hasher hasher;
  if (!ReadInPieces(path, [&](const char* data, std::size_t size) { hasher.Add(data, size); })) {
    return false;
  }
  hash = hasher.Finish();
  return true;
}

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
  std::string content;
  std::error_code code;
  const auto size = std::filesystem::file_size(path, code);
  // The size is only a hint that saves reallocations. If it can't be had, reading goes on and
  // decides the result.
  if (!code) {
    content.reserve(static_cast<std::size_t>(size));
  }
  if (!ReadInPieces(path, [&](const char* data, std::size_t got) { content.append(data, got); })) {
    return false;
  }
  bytes = std::move(content);
  return true;
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a failure such as a full disk may show only now,
  // and the check has to follow it.
  out.close();
  return !out.fail();
}

// Writes a sibling file first and renames it over the target, so a failed write leaves the old
// contents in place. The sibling shares the target's folder, which keeps the rename within one
// file system.
bool ReplaceFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  auto temporary = path;
  temporary += ".new";
  if (!WriteFileBytes(temporary, bytes)) {
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

} // namespace trcsim

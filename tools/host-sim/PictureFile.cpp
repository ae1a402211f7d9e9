/*
 * Builds a PNG in memory as a signature followed by header, image data and end chunks. The pixel
 * rows are first joined into one string with a filter byte before each, then wrapped as a zlib
 * stream, and that stream becomes the data chunk. Two checks are involved: a CRC-32 for each chunk
 * and an Adler-32 over the unwrapped rows.
 */
#include "PictureFile.h"

#include <algorithm>
#include <array>

namespace hostsim {

namespace {

std::uint32_t Crc32(const std::string& bytes, std::size_t begin) {
  // Built on the first call and kept for later ones.
  static const auto table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      entries[n] = c;
    }
    return entries;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = begin; i < bytes.size(); ++i) {
    crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

// PNG and zlib store these numbers with the highest byte first: 800 is written as 00 00 03 20.
void AppendBigEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

void AppendChunk(std::string& file, const char* type, const std::string& data) {
  AppendBigEndian(file, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and the data but not the
  // length.
  const std::size_t typeAt = file.size();
  file.append(type, 4);
  file += data;
  AppendBigEndian(file, Crc32(file, typeAt));
}

// A zlib stream of stored blocks of at most 65535 bytes each, with its Adler-32 check.
std::string StoredZlib(const std::string& raw) {
  std::string out{'\x78', '\x01'};
  std::size_t at = 0;
  // The body runs at least once, so empty input still gets its final block. For 70000 bytes the
  // blocks hold 65535 and 4465, and only the second is marked last.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out.push_back(last ? '\x01' : '\x00');
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(length >> 8));
    // A stored block repeats its length with the bits inverted, as a check for the reader.
    out.push_back(static_cast<char>(~length & 0xFF));
    out.push_back(static_cast<char>((~length >> 8) & 0xFF));
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : raw) {
    // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
    // result.
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  AppendBigEndian(out, (b << 16) | a);
  return out;
}

} // namespace

// `rgb` must hold at least height * width * 3 bytes, since rows are taken by offset without a size
// check.
std::string EncodePng(std::uint32_t width, std::uint32_t height, const std::vector<unsigned char>& rgb) {
  std::string header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  header +=
      std::string{'\x08', '\x02', '\x00', '\x00', '\x00'}; // 8 bits, RGB, deflate, no filter, no interlace
  // Each row starts with its filter type, 0 (none).
  std::string raw;
  const std::size_t rowSize = static_cast<std::size_t>(width) * 3;
  for (std::uint32_t row = 0; row < height; ++row) {
    raw.push_back('\0');
    const auto begin = rgb.begin() + static_cast<std::ptrdiff_t>(row * rowSize);
    raw.append(begin, begin + static_cast<std::ptrdiff_t>(rowSize));
  }
  std::string file("\x89PNG\r\n\x1A\n", 8);
  AppendChunk(file, "IHDR", header);
  AppendChunk(file, "IDAT", StoredZlib(raw));
  AppendChunk(file, "IEND", std::string());
  return file;
}

} // namespace hostsim

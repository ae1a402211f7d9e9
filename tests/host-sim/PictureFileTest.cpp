// The PNG files of pictures: a reader must get back exactly the pixels, whatever the size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFile.h"

namespace {

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// Undoes the stored blocks of the IDAT chunk (the only kind the encoder writes) and the row filters.
std::vector<unsigned char> ReadBack(const std::string& png, std::uint32_t& width, std::uint32_t& height) {
  width = BigEndian(png, 16);
  height = BigEndian(png, 20);
  const std::size_t idat = png.find("IDAT");
  const std::uint32_t length = BigEndian(png, idat - 4);
  const std::string zlib = png.substr(idat + 4, length);
  std::string raw;
  for (std::size_t at = 2;;) {
    const bool last = zlib[at] == '\x01';
    const std::size_t size =
        static_cast<unsigned char>(zlib[at + 1]) | static_cast<unsigned char>(zlib[at + 2]) << 8;
    raw += zlib.substr(at + 5, size);
    at += 5 + size;
    if (last) {
      break;
    }
  }
  std::vector<unsigned char> rgb;
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t start = row * (width * 3 + 1);
    EXPECT_EQ(raw[start], '\0');
    rgb.insert(rgb.end(), raw.begin() + static_cast<std::ptrdiff_t>(start + 1),
               raw.begin() + static_cast<std::ptrdiff_t>(start + 1 + width * 3));
  }
  return rgb;
}

TEST(PictureFile, PngHoldsThePixelsAcrossBlockBoundaries) {
  struct Size {
    std::uint32_t width, height;
  };
  // One pixel; rows that end exactly at and just past a stored block of 65535 bytes.
  const Size sizes[] = {{1, 1}, {3, 2}, {21845, 1}, {400, 300}};
  for (const auto& size : sizes) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(size.width) * size.height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      rgb[i] = static_cast<unsigned char>(i * 7 + i / 3);
    }
    const std::string png = hostsim::EncodePng(size.width, size.height, rgb);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_EQ(ReadBack(png, width, height), rgb) << size.width << "x" << size.height;
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);
  }
}

} // namespace

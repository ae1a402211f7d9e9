// The status icons as the generator draws and encodes them for the Windows resources.
#include <gtest/gtest.h>

#include <cstring>

#include "IconImage.h"

namespace {

using icongen::IconPixels;
using icongen::IconSize;

const icongen::Pixel& At(const IconPixels& pixels, int row, int column) {
  return pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool IsColour(const icongen::Pixel& pixel, icongen::Rgb colour) {
  return pixel.alpha == 255 && pixel.red == colour.red && pixel.green == colour.green &&
         pixel.blue == colour.blue;
}

TEST(StatusIconImage, DotInRowsAndColumnsSevenToFourteenWithALightRing) {
  for (const auto& icon : icongen::StatusIconSpecs) {
    SCOPED_TRACE(icon.resourceId);
    const IconPixels pixels = icongen::DrawStatusIcon(icon.colour);
    for (int row = 0; row < IconSize; ++row) {
      for (int column = 0; column < IconSize; ++column) {
        const auto& pixel = At(pixels, row, column);
        const bool nearDot = row >= 6 && row <= 15 && column >= 6 && column <= 15;
        if (!nearDot) {
          EXPECT_EQ(pixel.alpha, 0) << row << "," << column;
        }
        // The dot's own colour never reaches beyond rows and columns 7 to 14.
        if (row < 7 || row > 14 || column < 7 || column > 14) {
          EXPECT_FALSE(IsColour(pixel, icon.colour)) << row << "," << column;
        }
      }
    }
    // The dot spans eight pixels across its middle rows and columns.
    for (int i = 7; i <= 14; ++i) {
      for (int middle : {10, 11}) {
        EXPECT_TRUE(IsColour(At(pixels, middle, i), icon.colour)) << middle << "," << i;
        EXPECT_TRUE(IsColour(At(pixels, i, middle), icon.colour)) << i << "," << middle;
      }
    }
    // The ring just outside it is light and partly opaque.
    for (const auto& [row, column] :
         {std::pair{6, 10}, std::pair{15, 11}, std::pair{10, 6}, std::pair{11, 15}}) {
      const auto& ring = At(pixels, row, column);
      EXPECT_GT(ring.alpha, 0) << row << "," << column;
      EXPECT_GE(ring.red, 0xE0);
      EXPECT_GE(ring.green, 0xE0);
      EXPECT_GE(ring.blue, 0xE0);
    }
  }
}

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof(value));
  return value; // the build machines are little-endian, like the file format
}

std::uint16_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

TEST(StatusIconImage, IcoFileHoldsOneSixteenPixelImageWithAlphaAndMask) {
  const auto colour = icongen::StatusIconSpecs[1].colour; // orange
  const IconPixels pixels = icongen::DrawStatusIcon(colour);
  const std::vector<std::uint8_t> file = icongen::EncodeIcon(pixels);
  ASSERT_EQ(file.size(), 6u + 16u + 40u + 1024u + 64u);
  EXPECT_EQ(Read16(file, 0), 0);
  EXPECT_EQ(Read16(file, 2), 1); // an icon
  EXPECT_EQ(Read16(file, 4), 1); // one image
  EXPECT_EQ(file[6], 16);
  EXPECT_EQ(file[7], 16);
  EXPECT_EQ(Read16(file, 12), 32); // bits per pixel
  EXPECT_EQ(Read32(file, 14), 40u + 1024u + 64u);
  EXPECT_EQ(Read32(file, 18), 22u);
  EXPECT_EQ(Read32(file, 22), 40u);
  EXPECT_EQ(Read32(file, 26), 16u);
  EXPECT_EQ(Read32(file, 30), 32u); // colour rows and mask rows
  EXPECT_EQ(Read16(file, 36), 32);

  // Rows are stored bottom-up as blue, green, red, alpha; the mask marks exactly the transparent pixels.
  const std::size_t colourStart = 22 + 40;
  const std::size_t maskStart = colourStart + 1024;
  for (int row = 0; row < IconSize; ++row) {
    const std::size_t storedRow = static_cast<std::size_t>(IconSize - 1 - row);
    for (int column = 0; column < IconSize; ++column) {
      const auto& pixel = At(pixels, row, column);
      const std::size_t at = colourStart + (storedRow * IconSize + static_cast<std::size_t>(column)) * 4;
      EXPECT_EQ(file[at], pixel.blue);
      EXPECT_EQ(file[at + 1], pixel.green);
      EXPECT_EQ(file[at + 2], pixel.red);
      EXPECT_EQ(file[at + 3], pixel.alpha);
      const std::uint8_t maskByte = file[maskStart + storedRow * 4 + static_cast<std::size_t>(column / 8)];
      const bool masked = (maskByte & (0x80 >> (column % 8))) != 0;
      EXPECT_EQ(masked, pixel.alpha == 0) << row << "," << column;
    }
  }
}

} // namespace

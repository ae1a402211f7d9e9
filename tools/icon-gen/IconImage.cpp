// Drawing and encoding of the status icons. Pure functions: no file is touched here.
#include "IconImage.h"

#include <algorithm>
#include <cmath>

namespace icongen {

namespace {

// The dot covers the pixels 7 to 14 in both directions, so its centre lies on the corner between
// pixels 10 and 11; the ring is one pixel wide outside it.
constexpr double Centre = 11.0;
constexpr double DotRadius = 4.0;
constexpr double RingRadius = 5.0;
constexpr int Samples = 4;

struct Coverage {
  double dot = 0.0;
  double ring = 0.0;
};

Coverage CoverageAt(int row, int column) {
  Coverage coverage;
  for (int sy = 0; sy < Samples; ++sy) {
    for (int sx = 0; sx < Samples; ++sx) {
      const double y = row + (sy + 0.5) / Samples - Centre;
      const double x = column + (sx + 0.5) / Samples - Centre;
      const double distance = std::sqrt(x * x + y * y);
      if (distance < DotRadius) {
        coverage.dot += 1.0;
      } else if (distance < RingRadius) {
        coverage.ring += 1.0;
      }
    }
  }
  coverage.dot /= Samples * Samples;
  coverage.ring /= Samples * Samples;
  return coverage;
}

std::uint8_t Channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void PutUint16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutUint32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  PutUint16(bytes, value & 0xFFFF);
  PutUint16(bytes, value >> 16);
}

} // namespace

IconPixels DrawStatusIcon(Rgb colour) {
  IconPixels pixels{};
  for (int row = 0; row < IconSize; ++row) {
    for (int column = 0; column < IconSize; ++column) {
      const Coverage coverage = CoverageAt(row, column);
      const double total = coverage.dot + coverage.ring;
      if (total <= 0.0) {
        continue;
      }
      auto mix = [&](std::uint8_t dot, std::uint8_t ring) {
        return Channel((coverage.dot * dot + coverage.ring * ring) / total);
      };
      pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          Pixel{mix(colour.red, RingColour.red), mix(colour.green, RingColour.green),
                mix(colour.blue, RingColour.blue), Channel(total * 255.0)};
    }
  }
  return pixels;
}

std::vector<std::uint8_t> EncodeIcon(const IconPixels& pixels) {
  constexpr std::uint32_t headerSize = 40;
  constexpr std::uint32_t colourBytes = IconSize * IconSize * 4;
  constexpr std::uint32_t maskRowBytes = 4; // 16 bits, padded to a 32-bit boundary
  constexpr std::uint32_t maskBytes = maskRowBytes * IconSize;
  constexpr std::uint32_t imageBytes = headerSize + colourBytes + maskBytes;
  constexpr std::uint32_t imageOffset = 6 + 16;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(imageOffset + imageBytes);
  // The directory: reserved, type 1 (icon), one image.
  PutUint16(bytes, 0);
  PutUint16(bytes, 1);
  PutUint16(bytes, 1);
  // Its one entry: width, height, no palette, reserved, one plane, 32 bits, size and offset.
  bytes.push_back(IconSize);
  bytes.push_back(IconSize);
  bytes.push_back(0);
  bytes.push_back(0);
  PutUint16(bytes, 1);
  PutUint16(bytes, 32);
  PutUint32(bytes, imageBytes);
  PutUint32(bytes, imageOffset);
  // The bitmap header counts the colour rows and the mask rows together, hence twice the height.
  PutUint32(bytes, headerSize);
  PutUint32(bytes, IconSize);
  PutUint32(bytes, IconSize * 2);
  PutUint16(bytes, 1);
  PutUint16(bytes, 32);
  PutUint32(bytes, 0); // no compression
  PutUint32(bytes, colourBytes + maskBytes);
  PutUint32(bytes, 0);
  PutUint32(bytes, 0);
  PutUint32(bytes, 0);
  PutUint32(bytes, 0);
  for (int row = IconSize - 1; row >= 0; --row) {
    for (const Pixel& pixel : pixels[static_cast<std::size_t>(row)]) {
      bytes.push_back(pixel.blue);
      bytes.push_back(pixel.green);
      bytes.push_back(pixel.red);
      bytes.push_back(pixel.alpha);
    }
  }
  for (int row = IconSize - 1; row >= 0; --row) {
    std::uint32_t mask = 0;
    for (int column = 0; column < IconSize; ++column) {
      if (pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].alpha == 0) {
        mask |= 0x8000u >> column;
      }
    }
    bytes.push_back(static_cast<std::uint8_t>(mask >> 8));
    bytes.push_back(static_cast<std::uint8_t>(mask & 0xFF));
    bytes.push_back(0);
    bytes.push_back(0);
  }
  return bytes;
}

} // namespace icongen

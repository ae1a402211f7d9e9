// The plug-in's status overlay icons, drawn from their colours: a 16 x 16 image with 32-bit colour
// and alpha holding a round dot 8 pixels across in rows and columns 7 to 14, with a light ring around
// it, transparent elsewhere; and the .ico file that holds it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace icongen {

inline constexpr int IconSize = 16;

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// One pixel, not premultiplied.
struct Pixel {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

// Rows from the top, columns from the left.
using IconPixels = std::array<std::array<Pixel, IconSize>, IconSize>;

struct StatusIconSpec {
  int resourceId;
  Rgb colour;
};

// The six status icons: blue, orange, green, red-orange, grey and purple.
inline constexpr std::array<StatusIconSpec, 6> StatusIconSpecs{{
    {2009, {0x06, 0x85, 0xB9}},
    {2005, {0xF6, 0x80, 0x0E}},
    {2011, {0x79, 0xBD, 0x0C}},
    {2007, {0xDD, 0x58, 0x1D}},
    {2008, {0x82, 0x82, 0x82}},
    {2014, {0x9A, 0x6B, 0xFC}},
}};

// The colour of the ring around every dot.
inline constexpr Rgb RingColour{0xF4, 0xF4, 0xF4};

// The dot in `colour`, its edges and ring smoothed by sampling each pixel 4 x 4 times.
[[nodiscard]] IconPixels DrawStatusIcon(Rgb colour);

// An .ico file with one 16 x 16 32-bit image: bottom-up colour rows with alpha and the mask that marks
// the fully transparent pixels.
[[nodiscard]] std::vector<std::uint8_t> EncodeIcon(const IconPixels& pixels);

} // namespace icongen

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

// The status icons of the plug-in's icon list, in its order.
inline constexpr std::array StatusIconSpecs{
#define TRELLIC_STATUS_ICON(name, resourceId, colourWord, red, green, blue)                                  \
  StatusIconSpec{resourceId, {red, green, blue}},
#include "resources/StatusIconList.inc"
#undef TRELLIC_STATUS_ICON
};

// The colour of the ring around every dot.
inline constexpr Rgb RingColour{0xF4, 0xF4, 0xF4};

// The dot in `colour`, its edges and ring smoothed by sampling each pixel 4 x 4 times.
[[nodiscard]] IconPixels DrawStatusIcon(Rgb colour);

// An .ico file with one 16 x 16 32-bit image: bottom-up colour rows with alpha and the mask that marks
// the fully transparent pixels.
[[nodiscard]] std::vector<std::uint8_t> EncodeIcon(const IconPixels& pixels);

} // namespace icongen

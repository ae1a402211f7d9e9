// Pictures of windows as PNG files, written without a compression library: the image data goes into
// stored (uncompressed) deflate blocks, which every PNG reader takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// The PNG file of an 8-bit RGB image: `rgb` holds the rows from the top, width * 3 bytes each.
[[nodiscard]] std::string EncodePng(std::uint32_t width, std::uint32_t height,
                                    const std::vector<unsigned char>& rgb);

} // namespace hostsim

#pragma once
// Reading back what the picture encoders send, for the tests: kitty commands, base64, zlib and
// PNG (read by libpng), sixel images (decoded by libsixel), and colour comparisons that allow
// sixel's rounding.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/Picture.h"

namespace testsupport {

// Each colour index shows in the colour of its own number.
console::Palette Identity();

// Standard base64, up to its padding; a character outside the alphabet fails the test.
std::string FromBase64(const std::string& text);
// A zlib stream of about `expected` bytes, inflated with zlib; a broken stream fails the test.
std::string Inflate(const std::string& z, std::size_t expected);

struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};
// The APC graphics commands of a byte string, in order; anything between them is appended to
// `between`.
std::vector<KittyCommand> KittyCommands(const std::string& bytes, std::string& between);

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB a pixel, rows from the top
  std::uint32_t At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};
// A PNG file's image as libpng reads it, and how the file holds it; a file libpng does not read
// fails the test and gives an image of no pixels.
struct PngFile {
  RgbImage image;
  int colourType = -1, bitDepth = 0, paletteEntries = 0;
};
PngFile DecodePng(const std::string& bytes);

// The image of the first sixel sequence (DCS ... ST) in the bytes.
RgbImage DecodeSixel(const std::string& bytes);
// The image the kitty commands in the bytes transmit: its size from the first chunk, the
// pixels of all its chunks (RGB in a zlib stream, or a PNG file).
RgbImage DecodeKitty(const std::string& bytes);

// Sixel colours are percentages: each channel may be off by the rounding.
bool Near(std::uint32_t a, std::uint32_t b);

}  // namespace testsupport

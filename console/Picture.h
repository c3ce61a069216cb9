#pragma once
// A graphics screen as plain data, as graphics hands it to the front end: indexed pixels, the
// colours they show in, and the texts drawn. Nothing here knows a front end or a terminal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace console {

// An image of colour indices, rows from the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> pixels;  // width * height indices
  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// For each colour index of an image, the colour number (0 black ... 15 white) it shows in.
using Palette = std::array<std::uint8_t, 16>;

// A text drawn on a graphics screen: where, in which colour, how large.
struct PictureText {
  int x, y;  // pixels, the text's top-left corner
  int colour;
  int width;          // pixels along the text
  int capitalHeight;  // pixels
  int direction;      // 0 left to right, 1 bottom to top
  std::string text;
};

// A graphics screen as plain data, shown in place of the text screen: its pixels, the colours
// they show in, and the texts drawn on it (for displays that can show text but no pixels).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height colour indices, rows from the top
  Palette colours{};
  std::vector<PictureText> texts;  // in the order drawn
  IndexedImage Image() const { return {width, height, pixels}; }
};

}  // namespace console

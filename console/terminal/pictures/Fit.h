#pragma once
// Fitting the picture to the terminal window, keeping its proportions.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/FrontEnd.h"
#include "console/terminal/pictures/Display.h"

namespace console::terminal::pictures {

struct Size {
  int width, height;
};

// The largest size of the picture's proportions within width x height, at least 1 x 1.
inline Size FitInto(int pictureWidth, int pictureHeight, int width, int height) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return {1, 1};
  // Compare width / pictureWidth with height / pictureHeight without rounding.
  Size s;
  if (static_cast<long>(width) * pictureHeight <= static_cast<long>(height) * pictureWidth) {
    s = {width, static_cast<int>(static_cast<long>(pictureHeight) * width / pictureWidth)};
  } else {
    s = {static_cast<int>(static_cast<long>(pictureWidth) * height / pictureHeight), height};
  }
  return {std::max(s.width, 1), std::max(s.height, 1)};
}

// The image scaled to width x height by taking the nearest pixel; storage holds the pixels.
inline IndexedImage ScaleNearest(const IndexedImage& image, int width, int height,
                                 std::vector<std::uint8_t>& storage) {
  storage.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    int sy = static_cast<int>(static_cast<long>(y) * image.height / height);
    for (int x = 0; x < width; ++x) {
      int sx = static_cast<int>(static_cast<long>(x) * image.width / width);
      storage[static_cast<std::size_t>(y) * width + x] = image.At(sx, sy);
    }
  }
  return {width, height, storage};
}

}  // namespace console::terminal::pictures

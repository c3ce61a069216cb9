/*
 * Scales a picture of colour indices to the pixels a terminal window offers. DrawnPart finds the
 * ink, ShownPart extends that rectangle back to the picture's top-left corner, and FitToWindow
 * enlarges or reduces the result. PictureForWindow runs these steps for a window measured in cells
 * and pads to whole cells with index 0. The images returned look into the caller's storage vector,
 * which must therefore outlive them and stay unchanged while they are used.
 */
#include "console/terminal/pictures/Fit.h"

#include <algorithm>

namespace console::terminal::pictures {

Size FitInto(int pictureWidth, int pictureHeight, int width, int height) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return {1, 1};
  // Compare width / pictureWidth with height / pictureHeight without rounding.
  Size s;
  // Cross-multiplying finds the side that limits the size. For 640 x 350 into 320 x 200, 112000 is
  // at most 128000, so the width limits and the result is 320 x 175.
  if (static_cast<long>(width) * pictureHeight <= static_cast<long>(height) * pictureWidth) {
    s = {width, static_cast<int>(static_cast<long>(pictureHeight) * width / pictureWidth)};
  } else {
    s = {static_cast<int>(static_cast<long>(pictureWidth) * height / pictureHeight), height};
  }
  return {std::max(s.width, 1), std::max(s.height, 1)};
}

Crop DrawnPart(const IndexedImage& image) {
  int left = image.width, right = -1, top = image.height, bottom = -1;
  auto ink = [](std::uint8_t index) { return index != 0; };
  for (int y = 0; y < image.height; ++y) {
    const auto row = image.pixels.subspan(static_cast<std::size_t>(y) * image.width,
                                          static_cast<std::size_t>(image.width));
    const auto first = std::find_if(row.begin(), row.end(), ink);
    if (first == row.end()) continue;
    const auto last = std::find_if(row.rbegin(), row.rend(), ink);
    left = std::min(left, static_cast<int>(first - row.begin()));
    // A reverse iterator's distance to rend is the index plus one: with the last ink at index 6
    // the distance is 7, hence the - 1.
    right = std::max(right, static_cast<int>(row.rend() - last) - 1);
    top = std::min(top, y);
    bottom = y;
  }
  // No row had any ink; the zero width returned is what ShownPart tests for.
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

Size ShownPart(const IndexedImage& image) {
  return ShownPart(DrawnPart(image));
}

Size ShownPart(const Crop& drawn) {
  if (drawn.width == 0) return {1, 1};
  return {drawn.left + drawn.width, drawn.top + drawn.height};
}

IndexedImage FitToWindow(const IndexedImage& image, int width, int height,
                         std::vector<std::uint8_t>& storage, int& scale, const Crop* drawn) {
  const Size shown = image.width <= 0 || image.height <= 0 ? Size{1, 1}
                     : drawn != nullptr                    ? ShownPart(*drawn)
                                                           : ShownPart(image);
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Integer division gives 0 as soon as one side is too large, which selects the reduction below.
  // A 300 x 200 part in 640 x 384 gives min(2, 1) = 1.
  scale = std::min(width / shown.width, height / shown.height);
  if (image.width <= 0 || image.height <= 0) {
    storage.assign(1, 0);
    return {1, 1, storage};
  }
  if (scale >= 1) {
    const int w = shown.width * scale, h = shown.height * scale;
    // Old contents need no clearing, as every pixel is written below.
    storage.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        storage[static_cast<std::size_t>(y) * w + x] = image.At(x / scale, y / scale);
    return {w, h, storage};
  }
  // Each pixel of the reduced picture covers the source pixels that fall in it, in part or in
  // whole, so every source row and column lies under at least one of them.
  const Size fit = FitInto(shown.width, shown.height, width, height);
  storage.resize(static_cast<std::size_t>(fit.width) * static_cast<std::size_t>(fit.height));
  for (int j = 0; j < fit.height; ++j) {
    // The start is rounded down and the end up, so neighbouring blocks may share a source row.
    // Reducing 5 rows to 3 reads rows 0-1, 1-3 and 3-4; the last end is exactly shown.height, so
    // nothing outside the picture is read.
    const int y0 = static_cast<int>(static_cast<long>(j) * shown.height / fit.height);
    const int y1 =
        static_cast<int>((static_cast<long>(j + 1) * shown.height + fit.height - 1) / fit.height);
    for (int i = 0; i < fit.width; ++i) {
      const int x0 = static_cast<int>(static_cast<long>(i) * shown.width / fit.width);
      const int x1 =
          static_cast<int>((static_cast<long>(i + 1) * shown.width + fit.width - 1) / fit.width);
      storage[static_cast<std::size_t>(j) * fit.width + i] = InkOf(image, x0, x1, y0, y1);
    }
  }
  return {fit.width, fit.height, storage};
}

Size WindowPixels(const DisplayInfo& display, bool keepLastRow) {
  // With 80 x 25 cells of unknown size, keeping the last row gives 640 x 384 pixels; a one-row
  // display still offers its single row.
  const int rows = keepLastRow ? display.rows - 1 : display.rows;
  return {std::max(display.columns, 1) * CellWidthPx(display),
          std::max(rows, 1) * CellHeightPx(display)};
}

IndexedImage PictureForWindow(const IndexedImage& image, const DisplayInfo& display,
                              bool keepLastRow, std::vector<std::uint8_t>& storage,
                              const Crop* drawn) {
  const Size window = WindowPixels(display, keepLastRow);
  // The unpadded picture needs its own buffer, because padding changes the row length and each row
  // is copied to a new offset.
  std::vector<std::uint8_t> fitted;
  int scale = 0;
  const IndexedImage fit = FitToWindow(image, window.width, window.height, fitted, scale, drawn);
  // Whole cells: the window is a whole number of cells, so the padding stays inside it.
  const int cw = CellWidthPx(display), ch = CellHeightPx(display);
  // Rounds up to a whole cell: a width of 301 with 8-pixel cells becomes 304.
  const int w = std::min((fit.width + cw - 1) / cw * cw, window.width);
  const int h = std::min((fit.height + ch - 1) / ch * ch, window.height);
  storage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < fit.height && y < h; ++y)
    for (int x = 0; x < fit.width && x < w; ++x)
      storage[static_cast<std::size_t>(y) * w + x] = fit.At(x, y);
  return {w, h, storage};
}

}  // namespace console::terminal::pictures

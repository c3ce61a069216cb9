#pragma once
// Fitting a picture to the terminal window so that every stroke survives: the part from the
// picture's top-left corner to the far corner of what was drawn, at the largest whole-number
// scale that fits the window; only where even 1:1 does not fit, reduced so that no row or
// column of ink is dropped. The result is padded with the background to whole cells.
#include <cstdint>
#include <vector>

#include "console/Picture.h"
#include "console/terminal/DisplayInfo.h"

namespace console::terminal::pictures {

struct Size {
  int width, height;
};

// The largest size of the picture's proportions within width x height, at least 1 x 1.
Size FitInto(int pictureWidth, int pictureHeight, int width, int height);

struct Crop {
  int left = 0, top = 0, width = 0, height = 0;  // empty when nothing was drawn
};
// The smallest rectangle holding every pixel that is not the background.
Crop DrawnPart(const IndexedImage& image);

// The part of the image that is shown: from its top-left corner to the far corner of every
// pixel that is not the background (1 x 1 when nothing was drawn).
Size ShownPart(const IndexedImage& image);
// The same from the drawn part, found once by the caller.
Size ShownPart(const Crop& drawn);

// The colour index most of the ink (pixels that are not the background, index 0) in the
// rectangle [x0, x1) x [y0, y1) has, the lowest on a tie; 0 where there is no ink. A reduced
// picture's pixel takes it, so that one-pixel strokes survive.
inline std::uint8_t InkOf(const IndexedImage& image, int x0, int x1, int y0, int y1) {
  int count[16] = {};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++count[image.At(x, y) & 15];
  int best = 0;
  for (int k = 1; k < 16; ++k)
    if (count[k] > 0 && (best == 0 || count[k] > count[best])) best = k;
  return static_cast<std::uint8_t>(best);
}

// The shown part scaled to fit width x height: enlarged by the largest whole number that fits
// (1 when it just fits), or reduced where it does not fit at 1:1, each pixel of the reduced
// picture taking the colour most of the ink under it has, the background only where there is no
// ink at all. `scale` becomes the whole number, or 0 for a reduction. `drawn`, when given, is the
// image's drawn part, already found.
IndexedImage FitToWindow(const IndexedImage& image, int width, int height,
                         std::vector<std::uint8_t>& storage, int& scale,
                         const Crop* drawn = nullptr);

// The window's size in pixels that a picture may take: every row of cells, or all but the last
// (a sixel image that reaches the last row scrolls the terminal).
Size WindowPixels(const DisplayInfo& display, bool keepLastRow);

// The picture fitted to the window and padded with the background to whole cells, for the
// encoders that place an image at the top-left corner.
IndexedImage PictureForWindow(const IndexedImage& image, const DisplayInfo& display,
                              bool keepLastRow, std::vector<std::uint8_t>& storage,
                              const Crop* drawn = nullptr);

}  // namespace console::terminal::pictures

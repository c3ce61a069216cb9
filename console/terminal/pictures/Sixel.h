#pragma once
// Our sixel encoder: the sixteen colours as the palette, the image in bands of six rows, each
// colour of a band as one line of sixel characters with runs of four or more written as counts.
#include <string>

#include "console/Picture.h"
#include "console/terminal/DisplayInfo.h"
#include "console/terminal/pictures/Fit.h"

namespace console::terminal::pictures {

// The whole image, pixel for pixel, as one sixel sequence (DCS ... ST).
std::string EncodeSixel(const IndexedImage& image, const Palette& colours);

// The image fitted to the window (above its last row, so the terminal never scrolls), as a
// sixel sequence written at the top-left corner.
std::string EncodeSixelPicture(const IndexedImage& image, const Palette& colours,
                               const DisplayInfo& display, const Crop* drawn = nullptr);

}  // namespace console::terminal::pictures

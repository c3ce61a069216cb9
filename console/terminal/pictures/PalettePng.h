#pragma once
// The kitty image's payload where the terminal takes PNG: the picture as a palette PNG of the
// colours it uses, packed to the fewest bits a pixel, made by libpng.
#include <optional>
#include <string>

#include "console/Picture.h"

namespace console::terminal::pictures {

// The image as the bytes of a PNG file whose palette holds the colours of the indices used
// (index k shown as PC colour colours[k]); nothing when libpng cannot make it (no memory, an
// image without pixels).
std::optional<std::string> PalettePng(const IndexedImage& image, const Palette& colours);

}  // namespace console::terminal::pictures

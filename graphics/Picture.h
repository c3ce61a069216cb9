#pragma once
// The graphics screen as the front end is handed it: plain data (pixels, the colours they show
// in, the texts drawn), which the front end shows in whatever way its display can.
#include "console/Picture.h"

namespace graphics {

// For each pixel index of the framebuffer, the colour number it shows in: index 0 shows the
// background colour; in two- and four-colour modes the other indices show white, or cyan,
// magenta and white.
using Palette = console::Palette;
Palette PictureColours();

// The framebuffer, its colours and the texts drawn since graphics started.
console::Picture CurrentPicture();

}  // namespace graphics

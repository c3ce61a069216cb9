#pragma once
// The framebuffer as a picture in the terminal: the kitty graphics protocol where the terminal
// has it, else sixel, else a picture of character cells.
#include <array>
#include <cstdint>
#include <string>

#include "console/Backend.h"

namespace graphics {

struct Rgb {
  std::uint8_t r, g, b;
};

// The sixteen colours by number (0 black ... 15 white) as the display shows them.
extern const std::array<Rgb, 16> kColourRgb;

// For each pixel index of the framebuffer, the colour number it shows in: index 0 shows the
// background colour; in two- and four-colour modes the other indices show white, or cyan,
// magenta and white.
using Palette = std::array<std::uint8_t, 16>;
Palette PictureColours();

// The bytes that draw the current framebuffer on a display of this kind.
std::string RenderPicture(const console::DisplayInfo& display);

// The one picture source that InitGraph hands to the front end.
console::PictureSource& ThePicture();

}  // namespace graphics

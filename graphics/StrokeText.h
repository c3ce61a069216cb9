#pragma once
// Stroked text: a font's strokes scaled by the character size and drawn into the framebuffer,
// the text's top-left corner at the given pixel.
#include <cstdint>
#include <string_view>

#include "graphics/ImageReader.h"

namespace graphics {

struct TextStyle {
  const FontView* font = nullptr;
  int divisor = 1;  // at size s one unit is s / divisor pixels
  int size = 1;
  int direction = 0;  // 0 horizontal, 1 vertical (upward)
};

// Units to pixels at the style's scale, rounded to the nearest pixel.
int ScaleUnits(const TextStyle& style, int units);

// The text's extent in pixels along its direction, and across it from the top line to the
// lowest stroke.
int TextWidth(const TextStyle& style, std::string_view text);
int TextHeight(const TextStyle& style);
// The capitals' height in pixels (from the top line to the base line, both included).
int CapitalHeight(const TextStyle& style);

void DrawStrokedText(const TextStyle& style, int x, int y, std::string_view text,
                     std::uint8_t index);

}  // namespace graphics

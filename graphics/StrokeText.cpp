/*
 * Turns a font's stroke records into framebuffer lines. Positions add up in font units and are
 * scaled only when placed, so rounding errors do not build up from character to character.
 */
#include "graphics/StrokeText.h"

#include "graphics/Framebuffer.h"
#include "graphics/ImageFormat.h"

namespace graphics {

int ScaleUnits(const TextStyle& style, int units) {
  // Round half away from zero in integers: units * size / divisor.
  int num = units * style.size;
  int den = style.divisor;
  // Division truncates toward zero, so a negative value is rounded as a positive one and negated:
  // num -5 with den 2 gives -(12 / 4) = -3.
  return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

int TextWidth(const TextStyle& style, std::string_view text) {
  int units = 0;
  for (char c : text) units += style.font->Advance(static_cast<std::uint8_t>(c));
  return ScaleUnits(style, units);
}

int TextHeight(const TextStyle& style) {
  // A distance of 10 pixels covers 11 rows, hence the 1 added.
  return ScaleUnits(style, style.font->ascent + style.font->descent) + 1;
}

int CapitalHeight(const TextStyle& style) {
  return ScaleUnits(style, style.font->ascent) + 1;
}

void DrawStrokedText(const TextStyle& style, int x, int y, std::string_view text,
                     std::uint8_t index) {
  const FontView& font = *style.font;
  int width = TextWidth(style, text);
  // A point (units along the text, units above the base line) on the screen.
  auto place = [&](int along, int up, int& px, int& py) {
    int a = ScaleUnits(style, along);
    int d = ScaleUnits(style, font.ascent - up);
    if (style.direction == 0) {
      px = x + a;
      py = y + d;
    } else {
      px = x + d;
      // Vertical text starts at the bottom, y + width, and runs up to end at y.
      py = y + width - a;
    }
  };
  int pen = 0;
  for (char ch : text) {
    auto c = static_cast<std::uint8_t>(ch);
    std::span<const std::uint8_t> strokes = font.StrokesOf(c);
    int lastX = 0, lastY = 0;
    for (std::size_t k = 0; k + format::kStrokeSize <= strokes.size(); k += format::kStrokeSize) {
      // Offsets are signed: byte 0xFF means -1, left of the pen.
      int ux = static_cast<std::int8_t>(strokes[k + 1]);
      int uy = static_cast<std::int8_t>(strokes[k + 2]);
      int px, py;
      place(pen + ux, uy, px, py);
      // Other strokes only move the point, leaving a gap.
      if (strokes[k] == format::kDraw) DrawLine(lastX, lastY, px, py, index);
      lastX = px;
      lastY = py;
    }
    pen += font.Advance(c);
  }
}

}  // namespace graphics

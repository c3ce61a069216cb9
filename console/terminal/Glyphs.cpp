/*
 * Turns cell bytes into text one glyph at a time, and builds from those glyphs a plain copy of the
 * screen.
 */
#include "console/terminal/Glyphs.h"

#include "console/CodePage437.h"

namespace console::terminal {

std::string GlyphBytes(std::uint8_t ch, bool utf8) {
  if (!utf8) return std::string(1, kPlainGlyphs[ch]);
  char buf[4];
  int n = 0;
  AppendUtf8(Cp437Glyph(ch), buf, n);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string PlainLines(const std::uint8_t* cells, bool utf8) {
  std::string out;
  std::string pendingRows;  // CR LF of blank rows, kept until a row with text follows
  for (int row = 1; row <= kRows; ++row) {
    // Columns count from 1, so 0 left here means a blank row.
    int last = 0;
    for (int column = 1; column <= kColumns; ++column) {
      if (!Cp437Blank(cells[CellOffset(column, row)])) last = column;
    }
    if (last > 0) {
      out += pendingRows;
      pendingRows.clear();
      for (int column = 1; column <= last; ++column) {
        out += GlyphBytes(cells[CellOffset(column, row)], utf8);
      }
      out += "\r\n";
    } else {
      // With text on rows 1 and 3 only, row 2's CR LF goes out just before row 3's text, and those
      // of rows 4 onwards are dropped.
      pendingRows += "\r\n";
    }
  }
  return out;
}

}  // namespace console::terminal

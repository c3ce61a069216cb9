#pragma once
// What a terminal can show beyond text cells, as the probe learnt it; the front end chooses the
// kind of picture from it.
#include "console/terminal/Colours.h"

namespace console::terminal {

struct DisplayInfo {
  int columns = 80;  // the display's size in cells
  int rows = 25;
  int cellWidthPx = 0;  // a cell's size in pixels, 0 when unknown
  int cellHeightPx = 0;
  bool kittyGraphics = false;
  bool kittyPng = false;  // kitty's graphics take PNG files (f=100)
  bool sixel = false;
  bool utf8 = true;       // box drawing, half blocks and other glyphs can be shown
  bool sextants = false;  // the terminal draws the sextant block characters
  ColourMode colours = ColourMode::kAnsi16;
  // The terminal erases a count of characters (ech) in the current background (bce).
  bool erasesCharacters = false;
  // Erasing the display fills with the current background as well.
  bool erasesDisplay = false;
};

// A cell's size in pixels, guessed at 8 x 16 when the terminal did not say.
inline int CellWidthPx(const DisplayInfo& d) {
  return d.cellWidthPx > 0 ? d.cellWidthPx : 8;
}
inline int CellHeightPx(const DisplayInfo& d) {
  return d.cellHeightPx > 0 ? d.cellHeightPx : 16;
}

}  // namespace console::terminal

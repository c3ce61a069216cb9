#pragma once
// The pen: what is known of the terminal's cursor and attribute, and the SGR sequences that
// change the attribute, shared by the diff writer and the pictures. On a terminal without
// colours an attribute is shown as a monochrome display shows it.
#include <cstdint>
#include <string>

#include "console/terminal/Colours.h"

namespace console::terminal {

// What is known of the terminal. A fresh Pen knows nothing.
struct Pen {
  bool placeKnown = false;
  // Without the place, the row may still be known: after a cell in the terminal's last column
  // the cursor stays in that row, in the last column or past it.
  bool rowKnown = false;
  int column = 1;  // terminal coordinates, 1-based
  int row = 1;
  bool attrKnown = false;
  std::uint8_t attr = 0;
};

// How a terminal without colours shows an attribute: every cell on a background other than
// black in reverse video, so that every highlight shows; blue on black underlined, as on a
// monochrome display; the bright colours bold.
struct MonoLook {
  bool bold = false, underline = false, reverse = false, blink = false;
};
MonoLook MonoOf(std::uint8_t attr);
// Black on black shows nothing on a monochrome display.
inline bool MonoHidden(std::uint8_t attr) {
  return (attr & 0x77) == 0;
}

// The SGR parameters (without ESC [ and m) that take a terminal from attribute `from` to `to`
// (from < 0: unknown, everything is set after a reset). Empty when nothing changes.
std::string SgrChange(int from, std::uint8_t to, ColourMode colours);

// Appends the SGR sequence that takes the terminal from the pen's attribute to `attr`, if any,
// and notes the new attribute in the pen.
void UseAttribute(std::string& out, Pen& pen, std::uint8_t attr, ColourMode colours);

}  // namespace console::terminal

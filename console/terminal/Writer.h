#pragma once
// The diff writer: turns the difference of two frames of screen memory into the bytes that bring
// a terminal showing the first up to date with the second. It keeps what it knows of the
// terminal (cursor, attribute) in a Pen; it sends only the cells that look different, moving the
// cursor or re-printing a few unchanged cells, whichever is shorter, and one combined SGR only
// when the attribute changes. A blank shows only its background, so blanks are compared and
// written by background alone. Where the terminal has them, runs of blanks are erased (to the
// line's end, or a count of cells) and runs of one glyph repeated. Autowrap must be off, so the
// bottom-right cell is an ordinary cell.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/Frame.h"
#include "console/ScreenMemory.h"
#include "console/terminal/Colours.h"
#include "console/terminal/Pen.h"

namespace console::terminal {

// What a terminal can do beyond printing and moving, from its terminfo entry: erasing fills with
// the current background (bce), erase a count of characters (ech, CSI n X), erase to the end of
// the line (el, CSI K), repeat the last character (rep, CSI n b). Without them the cells are
// printed. From the terminal's name: erasing the display fills with the background too.
struct Abilities {
  bool eraseInColour = false;
  bool eraseCharacters = false;
  bool eraseLine = false;
  bool repeat = false;
  bool eraseDisplayInColour = false;
};

struct Style {
  ColourMode colours = ColourMode::kTrueColour;
  bool utf8 = true;
  // The terminal's column and row (1-based) of the screen's top-left cell, and the terminal's
  // width (the cursor stays in the last column once a cell there is written).
  int originColumn = 1;
  int originRow = 1;
  int terminalColumns = kColumns;
  int terminalRows = kRows;
  // The screen rows the terminal does not show, bit r for row r (0: none): on a terminal a few
  // rows short the rows below each are shown one row higher.
  std::uint32_t leftOutRows = 0;
  Abilities can;
};

// Whether the terminal leaves screen row `row` out.
inline bool RowLeftOut(const Style& style, int row) {
  return ((style.leftOutRows >> row) & 1) != 0;
}

// The terminal row (1-based) that shows screen row `row`.
int TerminalRow(const Style& style, int row);

// The bytes that bring the terminal from showing `from` to showing `to`, the cursor last. With
// from == nullptr the terminal's contents are unknown: it is cleared first, in the frame's most
// common background when the screen fills a terminal that erases in colour (the blanks in that
// background are then drawn by the clear), else in its default colours, and every cell is drawn.
// Updates the pen.
std::string DrawFrame(const Frame* from, const Frame& to, Pen& pen, const Style& style);

}  // namespace console::terminal

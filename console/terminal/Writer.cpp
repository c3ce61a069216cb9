#include "console/terminal/Writer.h"

#include "console/CodePage437.h"

namespace console::terminal {
namespace {

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// Appends one SGR parameter, separated by ';'.
void AddParam(std::string& sgr, std::string_view p) {
  if (!sgr.empty()) sgr += ';';
  sgr += p;
}

// How a terminal without colours shows an attribute: every cell on a background other than
// black in reverse video, so that every highlight shows; blue on black underlined, as on a
// monochrome display; the bright colours bold.
struct MonoLook {
  bool bold = false, underline = false, reverse = false, blink = false;
};
MonoLook MonoOf(std::uint8_t attr) {
  MonoLook look;
  look.blink = attr & 0x80;
  look.bold = attr & 8;
  const int fg = attr & 7;
  const int bg = (attr >> 4) & 7;
  look.reverse = bg != 0;
  look.underline = !look.reverse && fg == 1;
  return look;
}
// Black on black shows nothing on a monochrome display.
bool MonoHidden(std::uint8_t attr) {
  return (attr & 0x77) == 0;
}

}  // namespace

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
      pendingRows += "\r\n";
    }
  }
  return out;
}

std::string SgrChange(int from, std::uint8_t to, ColourMode colours) {
  std::string sgr;
  const bool reset = from < 0;
  if (reset) sgr.push_back('0');
  const auto old = static_cast<std::uint8_t>(reset ? 0 : from);
  if (!reset && old == to) return sgr;
  if (colours == ColourMode::kMonochrome) {
    const MonoLook a = reset ? MonoLook{} : MonoOf(old);
    const MonoLook b = MonoOf(to);
    if (a.bold != b.bold) AddParam(sgr, b.bold ? "1" : "22");
    if (a.underline != b.underline) AddParam(sgr, b.underline ? "4" : "24");
    if (a.blink != b.blink) AddParam(sgr, b.blink ? "5" : "25");
    if (a.reverse != b.reverse) AddParam(sgr, b.reverse ? "7" : "27");
    return sgr;
  }
  const int fg = to & 15, oldFg = old & 15;
  const int bg = (to >> 4) & 7, oldBg = (old >> 4) & 7;
  const bool blink = to & 0x80, oldBlink = old & 0x80;
  if (colours == ColourMode::kAnsi8) {
    const bool bright = fg & 8, oldBright = oldFg & 8;
    if (reset ? bright : bright != oldBright) AddParam(sgr, bright ? "1" : "22");
  }
  if (reset || fg != oldFg) AddParam(sgr, ColourParameter(fg, false, colours));
  if (reset || bg != oldBg) AddParam(sgr, ColourParameter(bg, true, colours));
  if (reset ? blink : blink != oldBlink) AddParam(sgr, blink ? "5" : "25");
  return sgr;
}

void UseAttribute(std::string& out, Pen& pen, std::uint8_t attr, ColourMode colours) {
  if (pen.attrKnown && pen.attr == attr) return;
  const std::string sgr = SgrChange(pen.attrKnown ? pen.attr : -1, attr, colours);
  if (!sgr.empty()) out += "\x1b[" + sgr + "m";
  pen.attrKnown = true;
  pen.attr = attr;
}

namespace {

// The shortest bytes that move the cursor from the pen to (column, row), terminal coordinates.
std::string Move(const Pen& pen, int column, int row) {
  std::string best = "\x1b[";
  if (row != 1 || column != 1) {
    AppendNumber(best, row);
    if (column != 1) {
      best += ';';
      AppendNumber(best, column);
    }
  }
  best += 'H';
  if (!pen.placeKnown) return best;
  if (pen.column == column && pen.row == row) return {};

  // Vertical part, then horizontal part from wherever the vertical part leaves the cursor.
  std::string vertical;
  if (row > pen.row) {
    const int n = row - pen.row;
    vertical =
        n <= 3 ? std::string(static_cast<std::size_t>(n), '\n') : "\x1b[" + std::to_string(n) + "B";
  } else if (row < pen.row) {
    const int n = pen.row - row;
    vertical = n == 1 ? std::string("\x1b[A") : "\x1b[" + std::to_string(n) + "A";
  }
  std::string horizontal;
  if (column > pen.column) {
    const int n = column - pen.column;
    horizontal = n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
  } else if (column < pen.column) {
    const int n = pen.column - column;
    horizontal = n == 1 ? std::string("\b") : "\x1b[" + std::to_string(n) + "D";
  }
  std::string fromLeft = "\r";
  if (column > 1)
    fromLeft += column == 2 ? std::string("\x1b[C") : "\x1b[" + std::to_string(column - 1) + "C";
  if (fromLeft.size() < horizontal.size() || (horizontal.empty() && column != pen.column)) {
    horizontal = fromLeft;
  }
  const std::string columnOnly = "\x1b[" + std::to_string(column) + "G";
  if (column != pen.column && columnOnly.size() < horizontal.size()) horizontal = columnOnly;
  const std::string relative = vertical + horizontal;
  return relative.size() < best.size() ? relative : best;
}

}  // namespace

int TerminalRow(const Style& style, int row) {
  const bool below = style.leftOutRow != 0 && row > style.leftOutRow;
  return style.originRow + row - 1 - (below ? 1 : 0);
}

std::string DrawFrame(const Frame* from, const Frame& to, Pen& pen, const Style& style) {
  std::string out;
  if (from == nullptr) {
    out += "\x1b[0m\x1b[2J";
    pen.attrKnown = false;
  }
  auto glyph = [&](std::uint8_t ch, std::uint8_t attr) {
    if (style.colours == ColourMode::kMonochrome && MonoHidden(attr)) ch = ' ';
    return GlyphBytes(ch, style.utf8);
  };
  const auto& cells = to.cells;
  for (int row = 1; row <= kRows; ++row) {
    if (row == style.leftOutRow) continue;
    const int trow = TerminalRow(style, row);
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = CellOffset(column, row);
      if (from != nullptr && from->cells[at] == cells[at] && from->cells[at + 1] == cells[at + 1]) {
        continue;
      }
      const int tcol = style.originColumn + column - 1;
      std::string move = Move(pen, tcol, trow);
      // Re-printing the unchanged cells between the pen and this cell may be shorter.
      if (!move.empty() && pen.placeKnown && pen.attrKnown && pen.row == trow &&
          pen.column < tcol) {
        std::string reprint;
        bool same = true;
        for (int c = pen.column - style.originColumn + 1; c < column && same; ++c) {
          const std::size_t k = CellOffset(c, row);
          same = cells[k + 1] == pen.attr;
          if (same) reprint += glyph(cells[k], cells[k + 1]);
        }
        if (same && reprint.size() <= move.size()) move = reprint;
      }
      out += move;
      pen.placeKnown = true;
      pen.column = tcol;
      pen.row = trow;
      UseAttribute(out, pen, cells[at + 1], style.colours);
      out += glyph(cells[at], cells[at + 1]);
      if (pen.column >= style.terminalColumns) {
        pen.placeKnown = false;  // the cursor stays in the last column, or may not
      } else {
        ++pen.column;
      }
    }
  }
  const int cursorColumn = style.originColumn + to.cursorColumn - 1;
  const int cursorRow = TerminalRow(style, to.cursorRow);
  out += Move(pen, cursorColumn, cursorRow);
  pen.placeKnown = true;
  pen.column = cursorColumn;
  pen.row = cursorRow;
  return out;
}

}  // namespace console::terminal

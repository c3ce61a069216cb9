#include "console/terminal/Writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

#include "console/CodePage437.h"
#include "console/terminal/Controls.h"
#include "console/terminal/CursorMoves.h"
#include "console/terminal/Glyphs.h"

namespace console::terminal {

int TerminalRow(const Style& style, int row) {
  const std::uint32_t above = style.leftOutRows & ((std::uint32_t{1} << row) - 1);
  return style.originRow + row - 1 - std::popcount(above);
}

namespace {

// How a cell looks, as far as the writer cares: a blank shows only its background (and, on a
// monochrome display, reverse video and underline); anything else its glyph and attribute.
bool ShowsBlank(std::uint8_t ch, std::uint8_t attr, ColourMode colours) {
  return Cp437Blank(ch) || (colours == ColourMode::kMonochrome && MonoHidden(attr));
}
int BlankLook(std::uint8_t attr, ColourMode colours) {
  if (colours != ColourMode::kMonochrome) return (attr >> 4) & 7;
  const MonoLook look = MonoOf(attr);
  return (look.reverse ? 1 : 0) | (look.underline ? 2 : 0);
}

// One frame drawn: the frame, what the terminal is known to show (nullptr: nothing known), the
// pen, the bytes.
class FrameWriter {
 public:
  FrameWriter(const Frame* from, const Frame& to, Pen& pen, const Style& style)
      : from_(from), to_(to), pen_(pen), style_(style) {}

  std::string Draw() {
    if (from_ == nullptr) Clear();
    for (int row = 1; row <= kRows; ++row) {
      if (!RowLeftOut(style_, row)) DrawRow(row);
    }
    // The cursor last; over a blank typed on a blank, re-printing it is the shortest move.
    GoTo(to_.cursorColumn, to_.cursorRow);
    return std::move(out_);
  }

 private:
  std::uint8_t Ch(int column, int row) const { return to_.cells[CellOffset(column, row)]; }
  std::uint8_t Attr(int column, int row) const { return to_.cells[CellOffset(column, row) + 1]; }
  bool Blank(int column, int row) const {
    return ShowsBlank(Ch(column, row), Attr(column, row), style_.colours);
  }
  bool SameBytes(int column, int row) const {
    const std::size_t at = CellOffset(column, row);
    return from_->cells[at] == to_.cells[at] && from_->cells[at + 1] == to_.cells[at + 1];
  }
  // Whether the terminal may already show the cell as `to` has it.
  bool Shown(int column, int row) const {
    if (from_ == nullptr) return false;
    const std::size_t at = CellOffset(column, row);
    const std::uint8_t ch = from_->cells[at], attr = from_->cells[at + 1];
    const bool wasBlank = ShowsBlank(ch, attr, style_.colours);
    if (wasBlank || Blank(column, row)) {
      return wasBlank && Blank(column, row) &&
             BlankLook(attr, style_.colours) == BlankLook(Attr(column, row), style_.colours);
    }
    return ch == Ch(column, row) && attr == Attr(column, row);
  }
  // Whether the pen's attribute draws the cell: the same attribute, or for a blank the same look.
  bool PenDraws(int column, int row) const {
    if (!pen_.attrKnown) return false;
    if (Blank(column, row)) {
      return BlankLook(pen_.attr, style_.colours) == BlankLook(Attr(column, row), style_.colours);
    }
    return pen_.attr == Attr(column, row);
  }
  // The attribute to draw a blank in: in colour, the pen's with only the background changed
  // (the foreground does not show).
  std::uint8_t BlankAttribute(int column, int row) const {
    if (!pen_.attrKnown || style_.colours == ColourMode::kMonochrome) return Attr(column, row);
    return static_cast<std::uint8_t>((pen_.attr & 0x8F) | (Attr(column, row) & 0x70));
  }
  std::string Glyph(int column, int row) const {
    return Blank(column, row) ? std::string(" ") : GlyphBytes(Ch(column, row), style_.utf8);
  }
  int TerminalColumn(int column) const { return style_.originColumn + column - 1; }
  bool ScreenFillsTerminal() const {
    return style_.originColumn == 1 && style_.terminalColumns == kColumns &&
           style_.originRow == 1 && style_.terminalRows <= kRows;
  }

  void Place(int tcol, int trow) {
    pen_.placeKnown = true;
    pen_.rowKnown = true;
    pen_.column = tcol;
    pen_.row = trow;
  }
  // The pen after `cells` cells were printed from its place.
  void Advance(int cells) {
    const int last = pen_.column + cells - 1;
    if (last >= style_.terminalColumns) {
      pen_.placeKnown = false;  // the cursor stays in the last column, or may not; in its row
    } else {
      pen_.column = last + 1;
    }
  }

  // Clears the terminal: in the frame's most common blank look when erasing takes the current
  // background and the screen is all the terminal shows (a larger terminal's margins keep its
  // own colours); the cells are then known to be blanks of that look.
  // A monochrome display's blanks in default colours look like those of light grey on black.
  void Clear() {
    if (ScreenFillsTerminal() && ErasesInColour()) {
      const std::uint8_t attr = CommonAttribute();
      pen_.attrKnown = false;
      UseAttribute(out_, pen_, attr, style_.colours);
      out_ += kEraseDisplay;
      if (style_.can.eraseDisplayInColour) {
        pen_.placeKnown = false;  // erasing the display leaves the cursor where it was
        pen_.rowKnown = false;
      } else {
        // A terminal that keeps its own background on "erase display" (xterm.js pushes the
        // screen into its history there, as the code editors have it) takes it from "erase
        // line".
        out_ += std::string(kCursorHome) + kEraseLine;
        for (int row = 2; row <= style_.terminalRows; ++row) out_ += "\n\x1b[2K";
        Place(1, style_.terminalRows);
      }
      Cleared(attr);
      return;
    }
    out_ += std::string(kResetAttributes) + kEraseDisplay;
    pen_.attrKnown = false;
    if (style_.colours == ColourMode::kMonochrome) Cleared(0x07);
  }
  void Cleared(std::uint8_t attr) {
    for (std::size_t at = 0; at < kScreenBytes; at += 2) {
      cleared_.cells[at] = ' ';
      cleared_.cells[at + 1] = attr;
    }
    from_ = &cleared_;
  }
  // Erasing draws blanks in the pen's background; on a monochrome display a blank's look is
  // reverse video or underline, which erasing does not carry.
  bool ErasesInColour() const {
    return style_.can.eraseInColour && style_.colours != ColourMode::kMonochrome;
  }

  // The attribute to clear in: the most common look of the frame's blanks, and of the cells in
  // that look, the most common attribute (so that the text after the clear needs no change).
  std::uint8_t CommonAttribute() const {
    std::array<int, 8> looks{};
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (!RowLeftOut(style_, row) && Blank(column, row)) {
          ++looks[static_cast<std::size_t>(BlankLook(Attr(column, row), style_.colours))];
        }
      }
    }
    const auto look =
        static_cast<int>(std::max_element(looks.begin(), looks.end()) - looks.begin());
    std::array<int, 256> attrs{};
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (!RowLeftOut(style_, row) && BlankLook(Attr(column, row), style_.colours) == look) {
          ++attrs[Attr(column, row)];
        }
      }
    }
    return static_cast<std::uint8_t>(std::max_element(attrs.begin(), attrs.end()) - attrs.begin());
  }

  // Moves the pen to the cell the short way: a cursor movement, or re-printing the cells between
  // when the pen's attribute draws them all and that is no longer.
  void GoTo(int column, int row) {
    const int tcol = TerminalColumn(column);
    const int trow = TerminalRow(style_, row);
    std::string move = CursorMove(pen_, tcol, trow);
    if (!move.empty() && pen_.placeKnown && pen_.attrKnown && pen_.row == trow &&
        pen_.column < tcol) {
      std::string reprint;
      bool same = true;
      for (int c = pen_.column - style_.originColumn + 1; c < column && same; ++c) {
        same = PenDraws(c, row);
        if (same) reprint += Glyph(c, row);
        if (reprint.size() > move.size()) break;
      }
      if (same && reprint.size() <= move.size()) move = reprint;
    }
    out_ += move;
    Place(tcol, trow);
  }

  // The last column from `column` on, in the run of cells that look like (column, row), that the
  // terminal does not show yet; `runEnd` is set to the run's last column.
  int LastToDraw(int column, int row, int& runEnd) const {
    const bool blank = Blank(column, row);
    const int look = BlankLook(Attr(column, row), style_.colours);
    int last = column;
    int c = column + 1;
    for (; c <= kColumns; ++c) {
      const bool alike = blank ? Blank(c, row) && BlankLook(Attr(c, row), style_.colours) == look
                               : Ch(c, row) == Ch(column, row) && Attr(c, row) == Attr(column, row);
      if (!alike) break;
      if (!Shown(c, row)) last = c;
    }
    runEnd = c - 1;
    return last;
  }

  void DrawRow(int row) {
    // Most rows of most frames have not changed at all.
    const std::size_t start = CellOffset(1, row);
    if (from_ != nullptr &&
        std::memcmp(from_->cells.data() + start, to_.cells.data() + start, 2 * kColumns) == 0) {
      return;
    }
    for (int column = 1; column <= kColumns;) {
      // A cell whose bytes did not change is shown; most cells of a changed row are such.
      if (from_ != nullptr && SameBytes(column, row)) {
        ++column;
        continue;
      }
      if (Shown(column, row)) {
        ++column;
        continue;
      }
      int runEnd = column;
      const int last = LastToDraw(column, row, runEnd);
      const int count = last - column + 1;
      GoTo(column, row);
      if (Blank(column, row)) {
        if (!PenDraws(column, row))
          UseAttribute(out_, pen_, BlankAttribute(column, row), style_.colours);
        // To the end of the line: the screen's right edge is the terminal's.
        if (ErasesInColour() && style_.can.eraseLine && runEnd == kColumns &&
            TerminalColumn(kColumns) == style_.terminalColumns && count > 3) {
          out_ += "\x1b[K";
          return;
        }
        const std::string erase = kCsi + std::to_string(count) + "X";
        if (ErasesInColour() && style_.can.eraseCharacters && last < kColumns &&
            erase.size() + 4 < static_cast<std::size_t>(count)) {
          out_ += erase;  // the cursor stays where it is
          column = last + 1;
          continue;
        }
        out_.append(static_cast<std::size_t>(count), ' ');
        Advance(count);
        column = last + 1;
        continue;
      }
      UseAttribute(out_, pen_, Attr(column, row), style_.colours);
      const std::string glyph = Glyph(column, row);
      out_ += glyph;
      const int more = count - 1;
      const std::string repeat = kCsi + std::to_string(more) + "b";
      if (more > 0 && style_.can.repeat &&
          repeat.size() < glyph.size() * static_cast<std::size_t>(more)) {
        out_ += repeat;
      } else {
        for (int k = 0; k < more; ++k) out_ += glyph;
      }
      Advance(count);
      column = last + 1;
    }
  }

  const Frame* from_;
  const Frame& to_;
  Pen& pen_;
  const Style& style_;
  Frame cleared_;
  std::string out_;
};

}  // namespace

std::string DrawFrame(const Frame* from, const Frame& to, Pen& pen, const Style& style) {
  return FrameWriter(from, to, pen, style).Draw();
}

}  // namespace console::terminal

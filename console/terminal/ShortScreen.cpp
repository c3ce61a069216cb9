#include "console/terminal/ShortScreen.h"

#include <algorithm>
#include <array>

#include "console/CodePage437.h"
#include "console/ScreenMemory.h"

namespace console::terminal {
namespace {

// The code page 437 lines, corners and tees a frame's top or bottom edge is drawn with.
constexpr std::array<std::uint8_t, 26> kHorizontalEdge = {
    196, 205, 218, 191, 192, 217, 201, 187, 200, 188, 193, 194, 202,
    203, 207, 209, 208, 210, 213, 184, 212, 190, 214, 183, 211, 189};

bool EdgeGlyph(std::uint8_t ch) {
  return Cp437Blank(ch) ||
         std::find(kHorizontalEdge.begin(), kHorizontalEdge.end(), ch) != kHorizontalEdge.end();
}

std::uint8_t At(const std::uint8_t* cells, int column, int row) {
  return cells[CellOffset(column, row)];
}

// A frame's side: a single or double vertical line.
bool SideOrBlank(std::uint8_t ch) {
  return Cp437Blank(ch) || ch == 179 || ch == 186;
}

// The main frame's sides stand in columns 1 and 79; column 80 lies outside it.
bool BlankInside(const std::uint8_t* cells, int row) {
  for (int column = 2; column <= kColumns - 2; ++column) {
    if (!Cp437Blank(At(cells, column, row))) return false;
  }
  return SideOrBlank(At(cells, 1, row)) && SideOrBlank(At(cells, kColumns - 1, row)) &&
         Cp437Blank(At(cells, kColumns, row));
}

bool HorizontalEdge(const std::uint8_t* cells, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    if (!EdgeGlyph(At(cells, column, row))) return false;
  }
  return true;
}

}  // namespace

int RowToLeaveOut(const std::uint8_t* cells, int cursorRow) {
  for (bool (*fits)(const std::uint8_t*, int) : {&BlankInside, &HorizontalEdge}) {
    for (int row = kRows; row >= 1; --row) {
      if (row != cursorRow && fits(cells, row)) return row;
    }
  }
  return cursorRow == kRows ? 1 : kRows;
}

}  // namespace console::terminal

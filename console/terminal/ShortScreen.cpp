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
  return std::find(kHorizontalEdge.begin(), kHorizontalEdge.end(), ch) != kHorizontalEdge.end();
}

// A frame's side: a single or double vertical line.
bool SideGlyph(std::uint8_t ch) {
  return ch == 179 || ch == 186;
}

// What a row shows.
enum class RowKind {
  kEdge,      // a frame's horizontal edge with blanks beside it
  kBlank,     // blanks and frames' sides
  kCrossing,  // a horizontal edge between frames' sides
  kText,      // anything else
};
// The order rows that show nothing are left out in: a whole frame's edge goes first, as it
// stays where it is while pop-ups open and close over the frame, so the screen does not move;
// a rule between two parts of a frame goes last, as leaving it out joins them.
constexpr RowKind kKindsShowingNothing[] = {RowKind::kEdge, RowKind::kBlank, RowKind::kCrossing};

RowKind KindOf(const std::uint8_t* cells, int row) {
  bool edge = false, side = false;
  for (int column = 1; column <= kColumns; ++column) {
    const std::uint8_t ch = cells[CellOffset(column, row)];
    if (Cp437Blank(ch)) continue;
    if (EdgeGlyph(ch)) {
      edge = true;
    } else if (SideGlyph(ch)) {
      side = true;
    } else {
      return RowKind::kText;
    }
  }
  if (!edge) return RowKind::kBlank;
  return side ? RowKind::kCrossing : RowKind::kEdge;
}

RowSet Bit(int row) {
  return RowSet{1} << row;
}

}  // namespace

int RowsShowingNothing(const std::uint8_t* cells, int cursorRow) {
  int n = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (row != cursorRow && KindOf(cells, row) != RowKind::kText) ++n;
  }
  return n;
}

RowSet RowsToLeaveOut(const std::uint8_t* cells, int cursorRow, int count, RowSet before) {
  RowSet out = 0;
  int left = std::min(count, kRows - 1);
  auto take = [&](int row) {
    if (left > 0 && row != cursorRow && (out & Bit(row)) == 0) {
      out |= Bit(row);
      --left;
    }
  };
  std::array<RowKind, kRows + 1> kinds{};
  for (int row = 1; row <= kRows; ++row) kinds[row] = KindOf(cells, row);
  for (int row = kRows; row >= 1; --row) {
    if ((before & Bit(row)) != 0 && kinds[row] != RowKind::kText) take(row);
  }
  for (RowKind kind : kKindsShowingNothing) {
    for (int row = kRows; row >= 1; --row) {
      if (kinds[row] == kind) take(row);
    }
  }
  for (int row = kRows; row > cursorRow; --row) take(row);
  for (int row = 1; row < cursorRow; ++row) take(row);
  return out;
}

}  // namespace console::terminal

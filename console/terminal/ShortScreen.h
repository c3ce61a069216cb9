#pragma once
// The 80 x 25 screen on a terminal a few rows short (80 x 24, the size most terminals open at;
// 80 x 23, a tmux pane in such a terminal): rows whose leaving out hides nothing the program
// shows are left out, and every other row keeps its order, the rows below one left out that much
// higher. The rule looks only at the cells: it knows no program's layout.
#include <cstdint>

namespace console::terminal {

// The fewest rows the text screen is shown on: every screen of the programs has at least
// kRows - kFewestRows rows that show nothing besides the cursor's (dataentry's editor help has
// just three), as a test that walks through them all finds.
inline constexpr int kFewestRows = 22;

// A set of screen rows: bit r holds row r (1 to 25).
using RowSet = std::uint32_t;

// How many rows of `cells` (80 x 25 screen memory) show nothing, the cursor's row apart: rows of
// nothing but blanks and a frame's vertical lines, and rows of a frame's horizontal edge (lines,
// corners, tees), with blanks and the vertical lines of frames around it.
int RowsShowingNothing(const std::uint8_t* cells, int cursorRow);

// The `count` rows to leave out of `cells` with the cursor on cursorRow, never the cursor's row:
//  - rows that show nothing, those of `before` (what was left out so far) first, so that a
//    pop-up opening over the screen does not move it; then a frame's whole horizontal edge,
//    then rows of blanks and vertical lines, then an edge between vertical lines, the lowest
//    first in each;
//  - too few of them: the view follows the cursor, the last rows under it, then the first.
RowSet RowsToLeaveOut(const std::uint8_t* cells, int cursorRow, int count, RowSet before = 0);

}  // namespace console::terminal

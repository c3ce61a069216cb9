#pragma once
// The 80 x 25 screen on a terminal one row short (80 x 24, the size most terminals open at):
// one row is left out, the one whose leaving out hides nothing the program shows, and every other
// row keeps its order, the rows below the one left out one row higher.
#include <cstdint>

namespace console::terminal {

// The screen row to leave out of `cells` (80 x 25 screen memory) with the cursor on cursorRow:
//  - a row with nothing but blanks between the main frame's sides (columns 1 and 79; column 80
//    blank), the lowest first: the blank inside of the frame, or a row of a blank screen;
//  - else a row that is only a frame's horizontal edge (lines, corners and blanks), the lowest
//    first, so the frame's bottom edge goes before its top;
//  - else the view follows the cursor: the last row, or the first when the cursor is on the last.
// Never the cursor's row.
int RowToLeaveOut(const std::uint8_t* cells, int cursorRow);

}  // namespace console::terminal

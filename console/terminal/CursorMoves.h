#pragma once
// The cursor's moves: the shortest bytes that take the cursor from where the pen has it to a
// cell, of an absolute place, the relative moves (line feeds, CSI A B C D, backspace), a carriage
// return and moves forward, or the column alone, whichever is shortest.
#include <string>

#include "console/terminal/Pen.h"

namespace console::terminal {

// The shortest bytes that move the cursor from the pen's place to (column, row), in terminal
// coordinates (1-based); empty when it is there. Where the pen knows only the row, or nothing,
// the move sets what it does not know. The pen itself is left as it is.
std::string CursorMove(const Pen& pen, int column, int row);

}  // namespace console::terminal

// The cursor's moves: from what the pen knows of the cursor to a cell, the shortest bytes.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/CursorMoves.h"

namespace console::terminal {
namespace {

Pen At(int column, int row) {
  Pen pen;
  pen.placeKnown = true;
  pen.rowKnown = true;
  pen.column = column;
  pen.row = row;
  return pen;
}

// The column stays unknown, so no move relative to it can be right: only a carriage return or an
// absolute column will do.
Pen InRow(int row) {
  Pen pen;
  pen.rowKnown = true;
  pen.row = row;
  return pen;
}

struct MoveCase {
  const char* name;
  Pen pen;
  int column, row;
  const char* bytes;
};

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, AreTheShortestBytes) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(CursorMove(c.pen, c.column, c.row), c.bytes);
}

// The exact bytes are pinned even where another move is as long: four down is ESC [4B, not four
// newlines, and column 60 to 20 is ESC [40D, not ESC [20G. A newline keeps the column, so the next
// line's start needs the carriage return as well. In absolute moves a 1 is left out: ESC [7H is
// row 7, column 1.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMoves,
    ::testing::Values(MoveCase{"nothingKnownHome", Pen{}, 1, 1, "\x1b[H"},
                      MoveCase{"nothingKnownRowOnly", Pen{}, 1, 7, "\x1b[7H"},
                      MoveCase{"nothingKnownAPlace", Pen{}, 40, 12, "\x1b[12;40H"},
                      MoveCase{"alreadyThere", At(5, 5), 5, 5, ""},
                      MoveCase{"oneDown", At(5, 5), 5, 6, "\n"},
                      MoveCase{"fourDown", At(5, 5), 5, 9, "\x1b[4B"},
                      MoveCase{"oneUp", At(5, 5), 5, 4, "\x1b[A"},
                      MoveCase{"oneRight", At(5, 5), 6, 5, "\x1b[C"},
                      MoveCase{"oneLeft", At(5, 5), 4, 5, "\b"},
                      MoveCase{"manyLeft", At(60, 5), 20, 5, "\x1b[40D"},
                      MoveCase{"toTheLineStart", At(60, 5), 1, 5, "\r"},
                      MoveCase{"nextLineStart", At(60, 5), 1, 6, "\n\r"},
                      MoveCase{"rowKnownColumnNot", InRow(5), 1, 5, "\r"},
                      MoveCase{"rowKnownFarColumn", InRow(5), 70, 5, "\x1b[70G"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console::terminal

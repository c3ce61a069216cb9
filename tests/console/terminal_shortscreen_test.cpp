// Which rows of the 80 x 25 screen a terminal a few rows short (80 x 24, 80 x 23) leaves out.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "console/ScreenMemory.h"
#include "console/terminal/ShortScreen.h"

namespace console::terminal {
namespace {

using Screen = std::array<std::uint8_t, kScreenBytes>;

// Columns and rows count from 1, and a cell is two bytes, the character first and its attribute
// after it. Nothing here checks the range, so callers must stay within the screen.
void Put(Screen& s, int column, int row, std::uint8_t ch, std::uint8_t attr = 0x0F) {
  s[CellOffset(column, row)] = ch;
  s[CellOffset(column, row) + 1] = attr;
}

// Goes through Put with its default attribute, so text also turns the cells it covers to 0x0F. It
// does not wrap at the end of a row.
void Write(Screen& s, int column, int row, const std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    Put(s, column + static_cast<int>(k), row, static_cast<std::uint8_t>(text[k]));
  }
}

Screen BlankScreen() {
  // Zeroed bytes are not blanks yet; the loops give each cell a space in 0x07.
  Screen s{};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) Put(s, column, row, ' ', 0x07);
  }
  return s;
}

// dataentry's main screen: the bar, the double frame over rows 2 to 25, the rule on row 12 and
// the sheet area below it, blue blanks, the cell (78, 24) black.
Screen MainScreen() {
  Screen s = BlankScreen();
  Write(s, 2, 1, "F1-HELP  F2-FILE  F3-SWAP");
  // The frame spans columns 1 to 79, so column 80 stays blank on every row.
  Put(s, 1, 2, 201);
  Put(s, 79, 2, 187);
  Put(s, 1, 25, 200);
  Put(s, 79, 25, 188);
  for (int column = 2; column <= 78; ++column) {
    Put(s, column, 2, 205);
    Put(s, column, 25, 205);
    Put(s, column, 12, 196);
  }
  for (int row = 3; row <= 24; ++row) {
    Put(s, 1, row, 186);
    Put(s, 79, row, 186);
    if (row >= 13) {
      for (int column = 2; column <= 78; ++column) Put(s, column, row, ' ', 0x1F);
      // Must follow the blue fill, which also covers column 78.
      Put(s, 78, row, ' ', 0x0F);
    }
  }
  Put(s, 1, 12, 186);
  Put(s, 79, 12, 186);
  Write(s, 32, 3, "Select the month you wish to ammend.");
  // With the prompt on row 3, this leaves rows 13 to 24 as the only ones with nothing between the
  // frame's sides.
  for (int row = 4; row <= 11; ++row) Write(s, 32, row, "Jan");
  return s;
}

Screen WithSheet() {
  Screen s = MainScreen();
  for (int line = 1; line <= 12; ++line) {
    if (line >= 10) Put(s, 2, line + 12, '1');
    Put(s, 3, line + 12, static_cast<std::uint8_t>('0' + line % 10));
    Put(s, 4, line + 12, '[');
  }
  return s;
}

// Leaves no row free to drop: the x's replace the horizontal lines of rows 2 and 25 between their
// corners, and a single one is enough to make the rule on row 12 count as written.
Screen Full() {
  Screen s = WithSheet();
  for (int column = 2; column <= 78; ++column) Put(s, column, 25, 'x');
  for (int column = 2; column <= 78; ++column) Put(s, column, 2, 'x');
  Put(s, 40, 12, 'x');
  return s;
}

// A help page's pop-up over the sheet: a double frame over rows 7 to 20, columns 20 to 60, with
// its text on rows 9 and 18 and blank rows between frames' sides above the sheet's lines.
Screen WithPopUp() {
  // The pop-up hides the "Jan" of rows 7 to 11, which leaves rows 8, 10 and 11 with frame sides
  // only. Row 12 still shows pieces of the rule at either side of it, and rows 13 to 20 keep their
  // line numbers in columns 2 to 4.
  Screen s = WithSheet();
  for (int row = 7; row <= 20; ++row) {
    for (int column = 20; column <= 60; ++column) {
      const bool edge = row == 7 || row == 20;
      const bool side = column == 20 || column == 60;
      std::uint8_t ch = ' ';
      if (edge && side) {
        ch = row == 7 ? (column == 20 ? 201 : 187) : (column == 20 ? 200 : 188);
      } else if (edge) {
        ch = 205;
      } else if (side) {
        ch = 186;
      }
      Put(s, column, row, ch, 0x4F);
    }
  }
  // Written after the fill, which would otherwise blank it.
  Write(s, 35, 9, "HELP");
  Write(s, 28, 18, "Press SPACEBAR....");
  return s;
}

// Row n is bit n, so rows 2 and 25 give bits 2 and 25; bit 0 stands for no row.
RowSet Rows(std::initializer_list<int> rows) {
  RowSet set = 0;
  for (int row : rows) set |= RowSet{1} << row;
  return set;
}

// The reverse of Rows, in ascending order, so a failed comparison prints "2 25" rather than a bit
// mask. Bits outside 1 to kRows are dropped and an empty set gives "".
std::string Names(RowSet set) {
  std::string names;
  for (int row = 1; row <= kRows; ++row) {
    if (((set >> row) & 1) == 0) continue;
    if (!names.empty()) names += ' ';
    names += std::to_string(row);
  }
  return names;
}

struct LeftOutCase {
  const char* name;
  Screen screen;
  int cursorRow;
  int count;
  // The rows already left out when the choice is made, 0 for none. They are kept if they still
  // show nothing, even where other rows would be picked afresh.
  RowSet before;
  RowSet leftOut;
};

class RowsLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(RowsLeftOut, AreRowsThatShowNothing) {
  const LeftOutCase& c = GetParam();
  EXPECT_EQ(Names(RowsToLeaveOut(c.screen.data(), c.cursorRow, c.count, c.before)),
            Names(c.leftOut));
}

// The cases fix an order of preference. On the month grid, rows 25 and 2 go first, then blank row
// 24; the rule on row 12 goes only when the sheet has filled the blank rows. When every row is
// written, rows drop off the bottom until the cursor's row stops them, then off the top: cursor on
// 24 with two to drop gives 25 and 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, RowsLeftOut,
    ::testing::Values(
        LeftOutCase{"blankScreenItsLastRow", BlankScreen(), 1, 1, 0, Rows({25})},
        LeftOutCase{"blankScreenNotTheCursorsRow", BlankScreen(), 25, 1, 0, Rows({24})},
        LeftOutCase{"blankScreenTwoRowsTheLast", BlankScreen(), 1, 2, 0, Rows({24, 25})},
        LeftOutCase{"monthGridTheFramesBottomEdge", MainScreen(), 11, 1, 0, Rows({25})},
        LeftOutCase{"monthGridTwoRowsTheFramesEdges", MainScreen(), 11, 2, 0, Rows({2, 25})},
        LeftOutCase{"monthGridThreeRowsThenTheBlankInside", MainScreen(), 11, 3, 0,
                    Rows({2, 24, 25})},
        LeftOutCase{"sheetShownTheFramesBottomEdge", WithSheet(), 24, 1, 0, Rows({25})},
        LeftOutCase{"sheetShownTwoRowsTheFramesEdges", WithSheet(), 24, 2, 0, Rows({2, 25})},
        LeftOutCase{"sheetShownThreeRowsTheRuleBetweenSidesToo", WithSheet(), 24, 3, 0,
                    Rows({2, 12, 25})},
        LeftOutCase{"sheetShownRowsOfTextBeforeAreNotKept", WithSheet(), 24, 2, Rows({23, 24}),
                    Rows({2, 25})},
        LeftOutCase{"popUpTheFramesEdges", WithPopUp(), 13, 2, 0, Rows({2, 25})},
        LeftOutCase{"popUpThreeRowsThenABlankRowBetweenFramesSides", WithPopUp(), 13, 3, 0,
                    Rows({2, 11, 25})},
        LeftOutCase{"popUpKeepsTheRowsLeftOutBeforeIt", WithPopUp(), 13, 2, Rows({10, 25}),
                    Rows({10, 25})},
        LeftOutCase{"popUpOverTheFramesEdgeKeepsTheOtherRow", WithPopUp(), 13, 2, Rows({7, 25}),
                    Rows({7, 25})},
        LeftOutCase{"everyRowWrittenTheLastRow", Full(), 13, 1, 0, Rows({25})},
        LeftOutCase{"everyRowWrittenTwoRowsTheLast", Full(), 13, 2, 0, Rows({24, 25})},
        LeftOutCase{"everyRowWrittenCursorOnTheLastTheFirstRows", Full(), 25, 2, 0, Rows({1, 2})},
        LeftOutCase{"everyRowWrittenCursorOnRow24TheLastThenTheFirst", Full(), 24, 2, 0,
                    Rows({1, 25})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowsLeftOut, TextInColumn80IsNotLeftOut) {
  Screen s = MainScreen();
  // Column 80 lies outside the frame, so these marks are the only thing that keeps rows 2, 25 and
  // 24 on screen; the choice moves up to row 23, the next blank one.
  Put(s, 80, 2, '!');
  Put(s, 80, 25, '!');
  Put(s, 80, 24, '!');
  EXPECT_EQ(Names(RowsToLeaveOut(s.data(), 11, 1)), "23");
}

// Frames' sides anywhere, single or double, leave a row showing nothing; any other glyph
// beside them does not.
TEST(RowsLeftOut, SidesAnywhereShowNothingOtherGlyphsDo) {
  // Starting from a screen with every row written makes rows 5 and 6 the only candidates. Both are
  // cleared across all columns, the outer frame's sides included.
  Screen s = Full();
  for (int column = 1; column <= kColumns; ++column) Put(s, column, 5, ' ');
  Put(s, 7, 5, 179);
  Put(s, 66, 5, 186);
  for (int column = 1; column <= kColumns; ++column) Put(s, column, 6, ' ');
  Put(s, 7, 6, 179);
  Put(s, 8, 6, 180);  // a tee into a side: part of what is drawn
  EXPECT_EQ(Names(RowsToLeaveOut(s.data(), 13, 1)), "5");
  EXPECT_EQ(RowsShowingNothing(s.data(), 13), 1);
  // The cursor's row is not counted, so the same screen gives 0 once the cursor stands on row 5.
  EXPECT_EQ(RowsShowingNothing(s.data(), 5), 0);
}

}  // namespace
}  // namespace console::terminal

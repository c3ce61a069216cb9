// Which row of the 80 x 25 screen a terminal of 80 x 24 leaves out.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "console/ScreenMemory.h"
#include "console/terminal/ShortScreen.h"

namespace console::terminal {
namespace {

using Screen = std::array<std::uint8_t, kScreenBytes>;

void Put(Screen& s, int column, int row, std::uint8_t ch, std::uint8_t attr = 0x0F) {
  s[CellOffset(column, row)] = ch;
  s[CellOffset(column, row) + 1] = attr;
}

void Write(Screen& s, int column, int row, const std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    Put(s, column + static_cast<int>(k), row, static_cast<std::uint8_t>(text[k]));
  }
}

Screen Blank() {
  Screen s{};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) Put(s, column, row, ' ', 0x07);
  }
  return s;
}

// dataentry's main screen: the bar, the double frame over rows 2 to 25, the rule on row 12 and
// the sheet area below it, blue blanks, the cell (78, 24) black.
Screen MainScreen() {
  Screen s = Blank();
  Write(s, 2, 1, "F1-HELP  F2-FILE  F3-SWAP");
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
      Put(s, 78, row, ' ', 0x0F);
    }
  }
  Put(s, 1, 12, 186);
  Put(s, 79, 12, 186);
  Write(s, 32, 3, "Select the month you wish to ammend.");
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

Screen Full() {
  Screen s = WithSheet();
  for (int column = 2; column <= 78; ++column) Put(s, column, 25, 'x');
  for (int column = 2; column <= 78; ++column) Put(s, column, 2, 'x');
  return s;
}

struct Case {
  const char* name;
  Screen screen;
  int cursorRow;
  int leftOut;
};

class RowLeftOut : public ::testing::TestWithParam<Case> {};

TEST_P(RowLeftOut, IsARowThatShowsNothing) {
  const Case& c = GetParam();
  EXPECT_EQ(RowToLeaveOut(c.screen.data(), c.cursorRow), c.leftOut);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RowLeftOut,
    ::testing::Values(Case{"blankScreenItsLastRow", Blank(), 1, 25},
                      Case{"blankScreenNotTheCursorsRow", Blank(), 25, 24},
                      Case{"monthGridTheBlankInsideOfRow24", MainScreen(), 11, 24},
                      Case{"sheetShownTheFramesBottomEdge", WithSheet(), 24, 25},
                      Case{"everyRowWrittenTheLastRow", Full(), 13, 25},
                      Case{"everyRowWrittenCursorOnTheLastTheFirstRow", Full(), 25, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowLeftOut, TextInColumn80IsNotLeftOut) {
  Screen s = MainScreen();
  Put(s, 80, 24, '!');
  EXPECT_EQ(RowToLeaveOut(s.data(), 11), 23);
}

}  // namespace
}  // namespace console::terminal

// The text console over screen memory: window, cursor, output with wrap and scroll, colours.
#include "console/Console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/headless/Headless.h"
#include "tests/support/HeadlessConsole.h"

namespace {

using console::headless::AttrAt;
using console::headless::CharAt;
using console::headless::TextAt;

class ConsoleTest : public ::testing::Test {
 protected:
  // The window, cursor and TextAttr outlive a test, so each one starts the console anew; the
  // parameterised fixtures below inherit this.
  void SetUp() override { testsupport::StartHeadlessConsole(); }
};

TEST_F(ConsoleTest, StartsOnTheWholeScreenInTheAttributeUnderTheCursor) {
  EXPECT_EQ(console::VideoMode(), console::kColourText);
  EXPECT_EQ(console::WindowLeft(), 1);
  EXPECT_EQ(console::WindowBottom(), 25);
  EXPECT_EQ(console::TextAttr, 7);
  EXPECT_EQ(console::WhereX(), 1);
  // The mode is checked after a new start: the same StartConsole must now report mono text where
  // it reported colour before.
  console::headless::InstallHeadless(false);
  console::StartConsole();
  EXPECT_EQ(console::VideoMode(), console::kMonoText);
}

// Each row writes into the window (10, 5)-(14, 7) after placing the cursor, then names the
// cursor it expects and a cell that must hold a character.
struct OutputCase {
  const char* name;
  int x, y;
  std::string text;
  int cursorX, cursorY;
  // Screen coordinates, unlike the cursor's, which count from the window's corner: window (1, 1)
  // is screen (10, 5).
  int cellColumn, cellRow;  // whole screen
  char cell;
};

// ConsoleTest is already a ::testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ConsoleOutput : public ConsoleTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(ConsoleOutput, WrapsScrollsAndHandlesControlCharacters) {
  const OutputCase& c = GetParam();
  console::SetWindow(10, 5, 14, 7);
  console::GotoXY(c.x, c.y);
  console::WriteText(c.text);
  EXPECT_EQ(console::WhereX(), c.cursorX);
  EXPECT_EQ(console::WhereY(), c.cursorY);
  EXPECT_EQ(CharAt(c.cellColumn, c.cellRow), c.cell);
  // Column 15 is the first one right of the window. In WrapAtTheRightEdge x and y take columns 13
  // and 14, and z would land here if the wrap were missed.
  EXPECT_EQ(CharAt(15, 5), ' ') << "nothing outside the window changes";
}

// The window is five columns by three rows. BottomRightScrollsAtOnce writes q at screen (14, 7);
// the cursor wraps below the last row, the window scrolls, and q ends at (14, 6) with the cursor
// at (1, 3). LF moves down without going to column 1: after "a" at column 2 the cursor is at 3, so
// "b" lands at screen column 12.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleOutput,
    ::testing::Values(OutputCase{"Advance", 1, 1, "ab", 3, 1, 11, 5, 'b'},
                      OutputCase{"WrapAtTheRightEdge", 4, 1, "xyz", 2, 2, 10, 6, 'z'},
                      OutputCase{"BottomRightScrollsAtOnce", 5, 3, "q", 1, 3, 14, 6, 'q'},
                      OutputCase{"CrToColumn1", 3, 2, "ab\rc", 2, 2, 10, 6, 'c'},
                      OutputCase{"LfKeepsTheColumn", 2, 1, "a\nb", 4, 2, 12, 6, 'b'},
                      OutputCase{"LfAtTheBottomScrolls", 2, 3, "a\nb", 4, 3, 12, 7, 'b'},
                      OutputCase{"BsStopsAtColumn1", 1, 2, "\b\bk", 2, 2, 10, 6, 'k'},
                      OutputCase{"BsMovesBackOne", 3, 1, "ab\bc", 5, 1, 13, 5, 'c'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ScrollingMovesOnlyTheWindowAndBlanksTheNewLineInTextAttr) {
  console::SetWindow(3, 3, 6, 4);
  console::WriteText("abcdefgh");  // fills both rows; the last cell scrolls at once
  // "abcd" has scrolled out of the top row and "efgh" has moved up into it.
  EXPECT_EQ(TextAt(3, 3, 4), "efgh");
  EXPECT_EQ(TextAt(3, 4, 4), "    ");
  console::TextAttr = 0x1F;
  // The cursor waits at the start of the blank bottom row, so these four letters fill it and
  // scroll once more, this time with the new attribute.
  console::WriteText("ijkl");
  EXPECT_EQ(TextAt(3, 3, 4), "ijkl");
  EXPECT_EQ(AttrAt(3, 4), 0x1F);
  // Columns 2 and 7 flank the window's columns 3 to 6.
  EXPECT_EQ(TextAt(2, 3, 1), " ");
  EXPECT_EQ(TextAt(7, 3, 1), " ");
}

TEST_F(ConsoleTest, SetWindowIgnoresBadRectanglesAndGotoXYOutsideIt) {
  // In turn: column 0, row 0, right before left, bottom above top, column 81 of 80, row 26 of 25.
  const int bad[][4] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {5, 1, 4, 10},
                        {1, 5, 10, 4},  {1, 1, 81, 10}, {1, 1, 10, 26}};
  // No bad rectangle has 2 as its left column, so one wrongly accepted would show in WindowLeft.
  console::SetWindow(2, 2, 20, 10);
  for (const auto& r : bad) {
    SCOPED_TRACE(::testing::Message() << r[0] << "," << r[1] << " to " << r[2] << "," << r[3]);
    console::SetWindow(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(console::WindowLeft(), 2);
    EXPECT_EQ(console::WindowBottom(), 10);
  }
  // This move is valid; the three after it must leave the cursor here. The window is 19 columns by
  // 9 rows.
  console::GotoXY(3, 4);
  console::GotoXY(20, 1);  // one past the window's width
  console::GotoXY(1, 10);  // one past its height
  console::GotoXY(0, 1);
  EXPECT_EQ(console::WhereX(), 3);
  EXPECT_EQ(console::WhereY(), 4);
  // A rectangle that is accepted puts the cursor back at the window's first column.
  console::SetWindow(1, 1, 80, 25);
  EXPECT_EQ(console::WhereX(), 1);
}

struct ColourCase {
  const char* name;
  std::uint8_t before;
  bool foreground;  // TextColor, else TextBackground
  std::uint8_t colour;
  std::uint8_t after;
};

class ColourBits : public ConsoleTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourBits, SetTheAttributesBitsAsTheRuleSays) {
  const ColourCase& c = GetParam();
  console::TextAttr = c.before;
  if (c.foreground) {
    console::TextColor(c.colour);
  } else {
    console::TextBackground(c.colour);
  }
  EXPECT_EQ(console::TextAttr, c.after);
}

// Bits 0 to 3 hold the foreground, 4 to 6 the background and 7 the blink. Colour 20 is 16 + 4: the
// 16 sets blink, so 0x10 becomes 0x94. A foreground below 16 clears blink (0xFF with 3 gives
// 0x73), while a background keeps it and uses its low three bits: 12 counts as 4, so 0x8F becomes
// 0xCF.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourBits,
    ::testing::Values(ColourCase{"WhiteOnBlack", 0x00, true, 15, 0x0F},
                      ColourCase{"KeepsTheBackground", 0x4E, true, 1, 0x41},
                      ColourCase{"ClearsBlinkAndKeepsTheBackground", 0xFF, true, 3, 0x73},
                      ColourCase{"Colour20BlinksInColour4", 0x10, true, 20, 0x94},
                      ColourCase{"Colour31BlinksInColour15", 0x10, true, 31, 0x9F},
                      ColourCase{"Background13IsMagenta", 0x07, false, 13, 0x57},
                      ColourCase{"Background14IsBrown", 0x07, false, 14, 0x67},
                      ColourCase{"BackgroundKeepsBlinkAndForeground", 0x8F, false, 12, 0xCF},
                      ColourCase{"BlackBackgroundKeepsBlink", 0xF0, false, 0, 0x80}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* name;
  long value;
  int width;
  const char* text;
};

class ConsoleNumbers : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ConsoleNumbers, AreRightAlignedInTheirWidth) {
  const NumberCase& c = GetParam();
  console::WriteNumber(c.value, c.width);
  // One cell more than the text is read and must be blank, so a digit or other character too many
  // fails the test as well.
  EXPECT_EQ(TextAt(1, 1, static_cast<int>(std::string(c.text).size()) + 1),
            std::string(c.text) + " ");
}

// The width is a minimum: 123 in width 2 keeps its three digits, and width 0 adds no padding. The
// minus sign counts, so -5 in four gets two spaces.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleNumbers,
                         ::testing::Values(NumberCase{"OneDigitInTwo", 7, 2, " 7"},
                                           NumberCase{"TwoDigitsInTwo", 12, 2, "12"},
                                           NumberCase{"ThreeDigitsOverflowTwo", 123, 2, "123"},
                                           NumberCase{"ZeroInNoWidth", 0, 0, "0"},
                                           NumberCase{"NegativeInFour", -5, 4, "  -5"},
                                           NumberCase{"YearInNoWidth", 1991, 0, "1991"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ClrScrFillsTheWindowInTextAttr) {
  console::SetWindow(5, 5, 6, 6);
  console::TextAttr = 0x4F;
  console::ClrScr();
  EXPECT_EQ(AttrAt(5, 5), 0x4F);
  EXPECT_EQ(AttrAt(6, 6), 0x4F);
  // The cells just right and left of the window keep the attribute the console started with.
  EXPECT_EQ(AttrAt(7, 6), 0x07);
  EXPECT_EQ(AttrAt(4, 5), 0x07);
}

TEST_F(ConsoleTest, WriteGlyphShowsControlBytesAsCells) {
  console::WriteText("a");
  // WriteText would act on 8, 10 and 13 as cursor moves; here each must fill a cell.
  for (std::uint8_t b : {7, 8, 10, 13}) console::WriteGlyph(b);
  EXPECT_EQ(TextAt(1, 1, 5), std::string("a\a\b\n\r"));
  // One letter and four glyphs make five cells, so the cursor stands at column 6.
  EXPECT_EQ(console::WhereX(), 6);
}

}  // namespace

// The diff writer's pure parts: the glyph of every cell byte, the SGR of an attribute change in
// every colour mode, the cost of small changes, and the lines a never-shown screen leaves.
#include <gtest/gtest.h>

#include <string>

#include "console/CodePage437.h"
#include "console/terminal/Glyphs.h"
#include "console/terminal/Writer.h"

namespace console::terminal {
namespace {

TEST(Glyphs, NoCellByteEverReachesTheTerminalAsAControl) {
  for (int b = 0; b < 256; ++b) {
    for (bool utf8 : {true, false}) {
      const std::string bytes = GlyphBytes(static_cast<std::uint8_t>(b), utf8);
      ASSERT_FALSE(bytes.empty()) << b;
      for (unsigned char c : bytes) {
        EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << b << (utf8 ? " utf8" : " plain");
        // Nor a C1 control: UTF-8 continuation bytes only follow a lead byte.
        if (!utf8) {
          EXPECT_LT(c, 0x80) << b;
        }
      }
    }
  }
}

TEST(Glyphs, Utf8IsTheCodePageGlyph) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {{24, "\u2191"}, {25, "\u2193"},  {26, "\u2192"},  {27, "\u2190"},  {7, "\u2022"},
               {10, "\u25D9"}, {201, "\u2554"}, {205, "\u2550"}, {186, "\u2551"}, {0, " "},
               {'A', "A"},     {130, "\u00E9"}, {219, "\u2588"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "byte " << int(c.byte));
    EXPECT_EQ(GlyphBytes(c.byte, true), c.utf8);
  }
}

TEST(Glyphs, PlainFallbackDrawsFramesWithPlusMinusBar) {
  const struct {
    std::uint8_t byte;
    char plain;
  } cases[] = {{201, '+'}, {187, '+'}, {200, '+'}, {188, '+'}, {205, '-'}, {196, '-'},
               {186, '|'}, {179, '|'}, {193, '+'}, {24, '^'},  {25, 'v'},  {26, '>'},
               {27, '<'},  {130, 'e'}, {0, ' '},   {'x', 'x'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "byte " << int(c.byte));
    EXPECT_EQ(GlyphBytes(c.byte, false), std::string(1, c.plain));
  }
}

TEST(Glyphs, PlainFallbackIsTheTableAndAsciiIsItself) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(GlyphBytes(byte, false), std::string(1, kPlainGlyphs[byte])) << b;
    if (b >= 32 && b < 127) {
      EXPECT_EQ(kPlainGlyphs[byte], static_cast<char>(b)) << b;
    }
  }
}

struct SgrCase {
  int from;
  std::uint8_t to;
  ColourMode mode;
  const char* sgr;
};

TEST(Sgr, OneCombinedChangeInEachMode) {
  const SgrCase cases[] = {
      {-1, 0x1E, ColourMode::kTrueColour, "0;38;2;255;255;85;48;2;0;0;170"},
      {-1, 0x06, ColourMode::kTrueColour, "0;38;2;170;85;0;48;2;0;0;0"},  // brown, not yellow
      {-1, 0x1E, ColourMode::kIndexed256, "0;38;5;227;48;5;19"},
      {-1, 0x1E, ColourMode::kAnsi16, "0;93;44"},
      {-1, 0x14, ColourMode::kAnsi16, "0;31;44"},  // red is ANSI 1, blue ANSI 4
      {-1, 0x1E, ColourMode::kAnsi8, "0;1;33;44"},
      {-1, 0x9E, ColourMode::kAnsi16, "0;93;44;5"},
      {0x1E, 0x1F, ColourMode::kIndexed256, "38;5;231"},
      {0x1E, 0x2E, ColourMode::kIndexed256, "48;5;34"},
      {0x1E, 0x9E, ColourMode::kIndexed256, "5"},
      {0x9E, 0x1E, ColourMode::kIndexed256, "25"},
      {0x1E, 0x1E, ColourMode::kTrueColour, ""},
      {0x1E, 0x16, ColourMode::kAnsi8, "22;33"},
      {-1, 0x07, ColourMode::kMonochrome, "0"},
      {-1, 0x70, ColourMode::kMonochrome, "0;7"},
      {-1, 0x01, ColourMode::kMonochrome, "0;4"},
      {-1, 0x0F, ColourMode::kMonochrome, "0;1"},
      {0x07, 0x87, ColourMode::kMonochrome, "5"},
      {0x70, 0x0F, ColourMode::kMonochrome, "1;27"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << int(c.to) << " mode " << int(c.mode));
    EXPECT_EQ(SgrChange(c.from, c.to, c.mode), c.sgr);
  }
}

Frame Blank(std::uint8_t attr) {
  Frame f;
  for (std::size_t i = 0; i < kScreenBytes; i += 2) {
    f.cells[i] = ' ';
    f.cells[i + 1] = attr;
  }
  return f;
}

TEST(DiffWriter, ATypedCharacterCostsOneByte) {
  Style style;
  Pen pen;
  Frame a = Blank(0x1F);
  a.cursorColumn = 10;
  a.cursorRow = 5;
  DrawFrame(nullptr, a, pen, style);
  Frame b = a;
  b.cells[CellOffset(10, 5)] = 'X';
  b.cursorColumn = 11;
  EXPECT_EQ(DrawFrame(&a, b, pen, style), "X");
  EXPECT_EQ(DrawFrame(&b, b, pen, style), "");
}

TEST(DiffWriter, ShortGapsAreReprintedLongOnesSkipped) {
  Style style;
  Pen pen;
  Frame a = Blank(0x07);
  a.cursorColumn = 1;
  a.cursorRow = 1;
  DrawFrame(nullptr, a, pen, style);
  Frame b = a;
  b.cells[CellOffset(1, 1)] = 'a';
  b.cells[CellOffset(3, 1)] = 'b';   // one unchanged cell between: re-printed
  b.cells[CellOffset(40, 1)] = 'c';  // far away: moved to
  b.cursorColumn = 41;
  EXPECT_EQ(DrawFrame(&a, b, pen, style), "a b\x1b[36Cc");
}

TEST(DiffWriter, MovesToOtherRowsTheShortWay) {
  Style style;
  Pen pen;
  Frame a = Blank(0x07);
  DrawFrame(nullptr, a, pen, style);
  Frame b = a;
  b.cells[CellOffset(1, 2)] = 'x';
  b.cells[CellOffset(1, 20)] = 'y';
  b.cursorColumn = 2;
  b.cursorRow = 20;
  EXPECT_EQ(DrawFrame(&a, b, pen, style), "\nx\x1b[20Hy");
}

TEST(DiffWriter, AFullFrameClearsInDefaultColoursFirst) {
  Style style;
  Pen pen;
  const std::string bytes = DrawFrame(nullptr, Blank(0x07), pen, style);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
}

// A terminal that erases in colour, erases characters and lines and repeats characters.
Style Erasing() {
  Style style;
  style.colours = ColourMode::kIndexed256;
  style.can = {true, true, true, true};
  return style;
}

// After a cell in the last column only the column is uncertain: LF and CR reach the next row.
TEST(DiffWriter, TheRowAfterTheLastColumnIsReachedWithLineFeedAndCarriageReturn) {
  Style style;
  Pen pen;
  Frame a = Blank(0x07);
  DrawFrame(nullptr, a, pen, style);
  Frame b = a;
  b.cells[CellOffset(80, 1)] = 'x';
  b.cells[CellOffset(1, 2)] = 'y';
  b.cursorColumn = 2;
  b.cursorRow = 2;
  const std::string bytes = DrawFrame(&a, b, pen, style);
  EXPECT_NE(bytes.find("x\n\ry"), std::string::npos) << bytes;
}

TEST(DiffWriter, AFullFrameClearsInItsMostCommonBackgroundAndDrawsOnlyTheRest) {
  Style style = Erasing();
  Pen pen;
  Frame f = Blank(0x1F);
  f.cells[CellOffset(1, 1)] = 'A';
  f.cells[CellOffset(1, 2) + 1] = 0x70;  // one blank in another background
  f.cursorColumn = 1;
  f.cursorRow = 1;
  // Every row is erased too: some terminals keep their own background on "erase display".
  std::string rows = "\x1b[H\x1b[2K";
  for (int row = 2; row <= kRows; ++row) rows += "\n\x1b[2K";
  EXPECT_EQ(DrawFrame(nullptr, f, pen, style),
            "\x1b[0;38;5;231;48;5;19m\x1b[2J" + rows + "\x1b[HA\n\b\x1b[48;5;248m \x1b[H");
  // A terminal known to erase its display in colour is spared the rows; the cursor's place is
  // then unknown, and the first cell drawn is reached from the top-left corner.
  Style wholeDisplay = Erasing();
  wholeDisplay.can.eraseDisplayInColour = true;
  Pen wholeDisplayPen;
  EXPECT_EQ(DrawFrame(nullptr, f, wholeDisplayPen, wholeDisplay),
            "\x1b[0;38;5;231;48;5;19m\x1b[2J\x1b[HA\n\b\x1b[48;5;248m \x1b[H");
  // Without erasing in colour the clear is in default colours and every cell is drawn.
  Pen plainPen;
  EXPECT_GT(DrawFrame(nullptr, f, plainPen, Style{}).size(), 2000u);
}

TEST(DiffWriter, BlanksAreComparedAndWrittenByTheirBackgroundOnly) {
  Style style = Erasing();
  Pen pen;
  Frame a = Blank(0x1F);
  a.cursorColumn = 1;
  a.cursorRow = 1;
  DrawFrame(nullptr, a, pen, style);
  Frame b = a;
  for (int c = 1; c <= 3; ++c) b.cells[CellOffset(c, 1) + 1] = 0x1E;  // yellow on blue blanks
  EXPECT_EQ(DrawFrame(&a, b, pen, style), "") << "a blank's foreground does not show";
  // The blank between the pen and the new letter is re-printed, and only the foreground changes.
  b.cells[CellOffset(2, 1)] = 'x';
  EXPECT_EQ(DrawFrame(&a, b, pen, style), " \x1b[38;5;227mx\r");
}

struct RunCase {
  const char* name;
  int from, to;       // columns of row 5 that change
  std::uint8_t ch;    // to this byte in attribute 0x70
  bool can;           // on a terminal that erases and repeats
  const char* bytes;  // what the writer sends
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, AreRepeatedOrErasedWhereTheTerminalCan) {
  const RunCase& c = GetParam();
  Style style = c.can ? Erasing() : Style{};
  style.colours = ColourMode::kIndexed256;
  Pen pen;
  Frame a = Blank(0x1F);
  a.cursorColumn = 1;
  a.cursorRow = 5;
  DrawFrame(nullptr, a, pen, style);
  Frame b = a;
  for (int col = c.from; col <= c.to; ++col) {
    b.cells[CellOffset(col, 5)] = c.ch;
    b.cells[CellOffset(col, 5) + 1] = 0x70;
  }
  EXPECT_EQ(DrawFrame(&a, b, pen, style), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    ::testing::Values(
        RunCase{"AFrameLineIsOneGlyphRepeated", 3, 78, 205, true,
                "  \x1b[38;5;16;48;5;248m\xE2\x95\x90\x1b[75b\r"},
        RunCase{"AFrameLinePrintedWithoutRepeat", 3, 5, 205, false,
                "  \x1b[38;5;16;48;5;248m\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\r"},
        // Blanks in a new background change only the background.
        RunCase{"ABlankStretchIsErased", 3, 40, ' ', true, "  \x1b[48;5;248m\x1b[38X\r"},
        RunCase{"ABlankStretchToTheLineEndIsErasedToTheEnd", 3, 80, ' ', true,
                "  \x1b[48;5;248m\x1b[K\r"},
        RunCase{"AShortBlankStretchIsPrinted", 3, 6, ' ', true, "  \x1b[48;5;248m    \r"},
        RunCase{"BlanksPrintedWithoutErase", 3, 12, ' ', false, "  \x1b[48;5;248m          \r"}),
    [](const auto& info) { return std::string(info.param.name); });

// The screen left behind by a program that never showed it, as the lines printed in the shell.
TEST(PlainLines, RowsUpToTheLastWithTextTrailingBlanksTrimmed) {
  Frame f;
  auto put = [&](int column, int row, std::string_view text) {
    for (char c : text) f.cells[CellOffset(column++, row)] = static_cast<std::uint8_t>(c);
  };
  for (int row = 1; row <= kRows; ++row) put(1, row, std::string(kColumns, ' '));
  EXPECT_EQ(PlainLines(f.cells.data(), true), "");
  put(1, 2, "HERC : Invalid device driver file ()");
  EXPECT_EQ(PlainLines(f.cells.data(), true), "\r\nHERC : Invalid device driver file ()\r\n");
  put(3, 4, "\xC9\xCD\xBB\x82\x1b\x0a");  // glyphs, never controls
  f.cells[CellOffset(9, 4)] = 0;          // NUL and 255 are blanks too
  f.cells[CellOffset(10, 4)] = 255;
  put(kColumns, 5, "x");  // the last column
  const std::string row5 = std::string(kColumns - 1, ' ') + "x";
  EXPECT_EQ(PlainLines(f.cells.data(), true),
            "\r\nHERC : Invalid device driver file ()\r\n\r\n"
            "  \u2554\u2550\u2557\u00e9\u2190\u25d9\r\n" +
                row5 + "\r\n");
  EXPECT_EQ(PlainLines(f.cells.data(), false),
            "\r\nHERC : Invalid device driver file ()\r\n\r\n  +-+e<?\r\n" + row5 + "\r\n");
}

}  // namespace
}  // namespace console::terminal

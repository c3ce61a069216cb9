// The diff writer against a terminal emulator: random pairs of frames A then B; the writer's
// bytes for A, then for A to B, fed into an emulator; every cell then shows B, with the cursor
// where B has it (a blank shows only its background). For every colour mode, with the screen at
// the top-left and centred, with and without the terminal's erase and repeat, for frames of
// random bytes and for frames made like screens (blank areas, boxes, runs of one glyph).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "console/CodePage437.h"
#include "console/terminal/Glyphs.h"
#include "console/terminal/Writer.h"
#include "tests/support/ShownColour.h"
#include "tests/support/VtScreen.h"

namespace console::terminal {
namespace {

using testsupport::VtScreen;

struct Terminal {
  const char* name;
  ColourMode colours;
  bool utf8;
  int terminalColumns, terminalRows;
  std::uint32_t leftOutRows = 0;  // on a terminal rows short, the screen rows it does not show
  bool erasesAndRepeats = false;  // bce, ech, el and rep
  bool erasesDisplay = false;     // and erasing the display fills in colour too
};

// Fails with the first cells that differ (a few of them) and says how many did.
void ExpectShows(const VtScreen& vt, const Frame& f, const Style& style, const std::string& what) {
  int wrong = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (RowLeftOut(style, row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = CellOffset(column, row);
      const std::uint8_t ch = f.cells[at];
      const std::uint8_t attr = f.cells[at + 1];
      const auto cell = vt.Cell(style.originColumn + column - 1, TerminalRow(style, row));
      char32_t glyph =
          style.utf8 ? Cp437Glyph(ch) : static_cast<char32_t>(GlyphBytes(ch, false)[0]);
      const bool blank =
          Cp437Blank(ch) || (style.colours == ColourMode::kMonochrome && (attr & 0x77) == 0);
      bool ok;
      if (blank && style.colours == ColourMode::kMonochrome) {
        const bool reverse = (attr & 0x70) != 0;
        ok = cell.ch == U' ' && cell.reverse == reverse &&
             cell.underline == (!reverse && (attr & 7) == 1);
      } else if (blank) {
        ok = cell.ch == U' ' &&
             cell.bg == testsupport::ShownColour(vt, (attr >> 4) & 7, style.colours);
      } else if (style.colours == ColourMode::kMonochrome) {
        const bool hidden = (attr & 0x77) == 0;
        const bool reverse = (attr & 0x70) != 0;  // any background but black
        if (hidden) glyph = U' ';
        ok = cell.ch == glyph && cell.blink == bool(attr & 0x80) && cell.reverse == reverse &&
             cell.underline == (!reverse && (attr & 7) == 1) && cell.bold == bool(attr & 8);
      } else {
        ok = cell.ch == glyph &&
             cell.fg == testsupport::ShownColour(vt, attr & 15, style.colours) &&
             cell.bg == testsupport::ShownColour(vt, (attr >> 4) & 7, style.colours) &&
             cell.blink == bool(attr & 0x80) &&
             (style.colours != ColourMode::kAnsi8 || cell.bold == bool(attr & 8));
      }
      if (!ok && ++wrong <= 3) {
        ADD_FAILURE() << what << ": cell " << column << "," << row << " byte " << int(ch)
                      << " attr " << int(attr) << " shows U+" << std::hex << int(cell.ch) << " fg "
                      << cell.fg << " bg " << cell.bg << std::dec;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
  EXPECT_EQ(vt.CursorColumn(), style.originColumn + f.cursorColumn - 1) << what;
  EXPECT_EQ(vt.CursorRow(), TerminalRow(style, f.cursorRow)) << what;
}

Frame RandomFrame(std::mt19937& rng) {
  Frame f;
  for (auto& b : f.cells) b = static_cast<std::uint8_t>(rng());
  f.cursorColumn = 1 + static_cast<int>(rng() % kColumns);
  f.cursorRow = 1 + static_cast<int>(rng() % kRows);
  return f;
}

// B from A as programs change screens: a few runs of text in one attribute, single cells, an
// attribute change over a stretch, and the cursor moved.
Frame Edit(const Frame& a, std::mt19937& rng) {
  Frame b = a;
  const int edits = 1 + static_cast<int>(rng() % 12);
  for (int e = 0; e < edits; ++e) {
    const int row = 1 + static_cast<int>(rng() % kRows);
    const int column = 1 + static_cast<int>(rng() % kColumns);
    const int length = 1 + static_cast<int>(rng() % (rng() % 2 ? 3 : 40));
    const auto attr = static_cast<std::uint8_t>(rng());
    const int kind = static_cast<int>(rng() % 3);
    for (int c = column; c < column + length && c <= kColumns; ++c) {
      const std::size_t at = CellOffset(c, row);
      if (kind != 1) b.cells[at] = static_cast<std::uint8_t>(rng());
      if (kind != 0) b.cells[at + 1] = attr;
    }
  }
  b.cursorColumn = 1 + static_cast<int>(rng() % kColumns);
  b.cursorRow = 1 + static_cast<int>(rng() % kRows);
  return b;
}

// A frame made like a screen: a background, boxes of other attributes with frame lines of one
// glyph, blank stretches and a few words.
Frame ScreenLike(std::mt19937& rng) {
  Frame f;
  const auto ground = static_cast<std::uint8_t>(rng());
  for (std::size_t at = 0; at < kScreenBytes; at += 2) {
    f.cells[at] = rng() % 50 == 0 ? static_cast<std::uint8_t>(rng()) : ' ';
    f.cells[at + 1] = rng() % 3 == 0 ? static_cast<std::uint8_t>(ground ^ (rng() & 0x0F)) : ground;
  }
  const int boxes = 1 + static_cast<int>(rng() % 3);
  for (int b = 0; b < boxes; ++b) {
    const int x1 = 1 + static_cast<int>(rng() % 60), y1 = 1 + static_cast<int>(rng() % 20);
    const int x2 = std::min(kColumns, x1 + 5 + static_cast<int>(rng() % 40));
    const int y2 = std::min(kRows, y1 + 2 + static_cast<int>(rng() % 8));
    const auto attr = static_cast<std::uint8_t>(rng());
    const std::uint8_t line = rng() % 2 ? 205 : static_cast<std::uint8_t>(rng());
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        const std::size_t at = CellOffset(x, y);
        f.cells[at] = (y == y1 || y == y2) ? line : (x == x1 || x == x2) ? 186 : ' ';
        f.cells[at + 1] = attr;
      }
    }
  }
  f.cursorColumn = 1 + static_cast<int>(rng() % kColumns);
  f.cursorRow = 1 + static_cast<int>(rng() % kRows);
  return f;
}

class WriterProperty : public ::testing::TestWithParam<Terminal> {};

TEST_P(WriterProperty, EveryCellShowsTheNewFrame) {
  const Terminal& setup = GetParam();
  Style style;
  style.colours = setup.colours;
  style.utf8 = setup.utf8;
  style.terminalColumns = setup.terminalColumns;
  style.originColumn = (setup.terminalColumns - kColumns) / 2 + 1;
  style.originRow = setup.terminalRows < kRows ? 1 : (setup.terminalRows - kRows) / 2 + 1;
  style.terminalRows = setup.terminalRows;
  style.leftOutRows = setup.leftOutRows;
  if (setup.erasesAndRepeats) style.can = {true, true, true, true};
  style.can.eraseDisplayInColour = setup.erasesDisplay;
  // The row left out never holds the cursor.
  auto cursorShown = [&](Frame f) {
    while (RowLeftOut(style, f.cursorRow)) f.cursorRow = f.cursorRow % kRows + 1;
    return f;
  };
  std::mt19937 rng(1234);
  for (int round = 0; round < 40; ++round) {
    VtScreen vt(setup.terminalColumns, setup.terminalRows);
    vt.Feed("\x1b[?7l");  // autowrap off, as the front end runs
    Pen pen;
    const bool screens = round % 2 == 1;
    auto fresh = [&] { return cursorShown(screens ? ScreenLike(rng) : RandomFrame(rng)); };
    const Frame a = fresh();
    vt.Feed(DrawFrame(nullptr, a, pen, style));
    ExpectShows(vt, a, style, "first frame of round " + std::to_string(round));
    Frame prev = a;
    for (int step = 0; step < 5; ++step) {
      const Frame b = (step == 4) ? fresh() : cursorShown(Edit(prev, rng));
      vt.Feed(DrawFrame(&prev, b, pen, style));
      ExpectShows(vt, b, style, "round " + std::to_string(round) + " step " + std::to_string(step));
      prev = b;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WriterProperty,
    ::testing::Values(
        Terminal{"truecolour", ColourMode::kTrueColour, true, 80, 25},
        Terminal{"indexed", ColourMode::kIndexed256, true, 80, 25},
        Terminal{"ansi16", ColourMode::kAnsi16, true, 80, 25},
        Terminal{"ansi8", ColourMode::kAnsi8, true, 80, 25},
        Terminal{"monochrome", ColourMode::kMonochrome, true, 80, 25},
        Terminal{"plain", ColourMode::kAnsi16, false, 80, 25},
        Terminal{"centred", ColourMode::kTrueColour, true, 101, 31},
        Terminal{"wider", ColourMode::kIndexed256, true, 81, 25},
        Terminal{"oneRowShortRow24LeftOut", ColourMode::kTrueColour, true, 80, 24, 1u << 24},
        Terminal{"oneRowShortRow1LeftOut", ColourMode::kAnsi16, true, 80, 24, 1u << 1},
        Terminal{"twoRowsShortRows2And25LeftOut", ColourMode::kTrueColour, true, 80, 23,
                 (1u << 2) | (1u << 25)},
        Terminal{"threeRowsShortRows8To10LeftOut", ColourMode::kIndexed256, true, 80, 22,
                 (1u << 8) | (1u << 9) | (1u << 10)},
        Terminal{"erasingTruecolour", ColourMode::kTrueColour, true, 80, 25, 0, true},
        Terminal{"erasingIndexed", ColourMode::kIndexed256, true, 80, 25, 0, true},
        Terminal{"erasingAnsi8", ColourMode::kAnsi8, true, 80, 25, 0, true},
        Terminal{"erasingMonochrome", ColourMode::kMonochrome, true, 80, 25, 0, true},
        Terminal{"erasingPlain", ColourMode::kAnsi16, false, 80, 25, 0, true},
        Terminal{"erasingCentred", ColourMode::kIndexed256, true, 101, 31, 0, true},
        Terminal{"erasingOneRowShort", ColourMode::kIndexed256, true, 80, 24, 1u << 24, true},
        Terminal{"erasingTwoRowsShort", ColourMode::kIndexed256, true, 80, 23,
                 (1u << 2) | (1u << 25), true},
        Terminal{"erasingTheDisplayIndexed", ColourMode::kIndexed256, true, 80, 25, 0, true, true},
        Terminal{"erasingTheDisplayTruecolour", ColourMode::kTrueColour, true, 80, 25, 0, true,
                 true},
        Terminal{"erasingTheDisplayOneRowShort", ColourMode::kIndexed256, true, 80, 24, 1u << 24,
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Outside the 80 x 25 screen a larger terminal stays blank in its default colours.
TEST(WriterCentred, TheRestStaysBlank) {
  VtScreen vt(100, 30);
  vt.Feed("garbage everywhere\x1b[20;90Hmore");
  Style style;
  style.originColumn = 11;
  style.originRow = 3;
  style.terminalColumns = 100;
  std::mt19937 rng(5);
  Pen pen;
  vt.Feed(DrawFrame(nullptr, RandomFrame(rng), pen, style));
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 100; ++column) {
      if (row >= 3 && row < 28 && column >= 11 && column < 91) continue;
      const auto cell = vt.Cell(column, row);
      ASSERT_EQ(cell.ch, U' ') << column << "," << row;
      ASSERT_TRUE(cell.bgDefault) << column << "," << row;
    }
  }
}

}  // namespace
}  // namespace console::terminal

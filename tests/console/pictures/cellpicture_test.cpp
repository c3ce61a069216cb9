// The cell picture for terminals without pixel graphics, read back through a terminal emulator:
// the crop, the whole-number reduction, half blocks and sextants in the picture's colours, and
// the drawn texts as terminal text where the blocks would be too small to read.
#include "console/terminal/pictures/CellPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/Colours.h"
#include "tests/support/PictureDecode.h"
#include "tests/support/RowName.h"
#include "tests/support/VtScreen.h"

namespace {

namespace pictures = console::terminal::pictures;
using testsupport::Identity;

std::uint32_t Rgb(int colour) {
  return console::terminal::kPcRgb[static_cast<std::size_t>(colour)];
}

using console::terminal::ColourMode;
using console::terminal::DisplayInfo;

DisplayInfo Display(int columns, int rows, bool sextants = false,
                    ColourMode colours = ColourMode::kTrueColour) {
  DisplayInfo d;
  d.columns = columns;
  d.rows = rows;
  d.sextants = sextants;
  d.colours = colours;
  return d;
}

// An image of `width` x `height` with the listed pixels set.
struct Canvas {
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
  Canvas& Set(int x, int y, std::uint8_t c) {
    pixels[static_cast<std::size_t>(y * width + x)] = c;
    return *this;
  }
  console::IndexedImage Image() const { return {width, height, pixels}; }
  int width, height;
  std::vector<std::uint8_t> pixels;
};

TEST(CellPicture, TheCropHoldsEveryDrawnPixel) {
  Canvas empty(40, 30);
  pictures::Crop none = pictures::DrawnPart(empty.Image());
  EXPECT_EQ(none.width, 0);
  Canvas c(40, 30);
  c.Set(5, 7, 3).Set(20, 2, 1).Set(9, 25, 15);
  pictures::Crop crop = pictures::DrawnPart(c.Image());
  EXPECT_EQ(crop.left, 5);
  EXPECT_EQ(crop.top, 2);
  EXPECT_EQ(crop.width, 16);
  EXPECT_EQ(crop.height, 24);
}

struct ReductionCase {
  const char* name;
  int w, h, columns, rows, px, py, n;
};

class CellReduction : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(CellReduction, IsTheSmallestWholeNumberThatFits) {
  const ReductionCase& c = GetParam();
  pictures::Crop crop{0, 0, c.w, c.h};
  EXPECT_EQ(pictures::Reduction(crop, Display(c.columns, c.rows), c.px, c.py), c.n);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CellReduction,
    ::testing::Values(ReductionCase{"HalfBlocksExactly", 80, 50, 80, 25, 1, 2, 1},
                      ReductionCase{"HalfBlocksOneColumnOver", 81, 50, 80, 25, 1, 2, 2},
                      ReductionCase{"HalfBlocksTwiceExactly", 160, 100, 80, 25, 1, 2, 2},
                      ReductionCase{"HalfBlocksTwiceAndOneOver", 161, 100, 80, 25, 1, 2, 3},
                      ReductionCase{"SextantsExactly", 160, 75, 80, 25, 2, 3, 1},
                      ReductionCase{"VgaInHalfBlocks", 640, 480, 80, 25, 1, 2, 10},
                      ReductionCase{"VgaInSextants", 640, 480, 80, 25, 2, 3, 7},
                      ReductionCase{"OnePixelInOneCell", 1, 1, 1, 1, 1, 2, 1},
                      ReductionCase{"NoColumnsAtAll", 5, 5, 0, 25, 1, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The colours of the sub-cells a cell shows, left to right, top to bottom, whichever of the
// equal ways (a block in the foreground or its complement in the background) draws them.
std::vector<std::uint32_t> SubCells(const testsupport::VtCell& cell, bool sextant) {
  int bits = 0;
  char32_t ch = cell.ch;
  if (!sextant) {
    bits = ch == U'\u2580' ? 1 : ch == U'\u2584' ? 2 : ch == U'\u2588' ? 3 : 0;
  } else if (ch == U'\u258C') {
    bits = 21;
  } else if (ch == U'\u2590') {
    bits = 42;
  } else if (ch == U'\u2588') {
    bits = 63;
  } else if (ch >= 0x1FB00 && ch <= 0x1FB3B) {
    bits = static_cast<int>(ch - 0x1FB00) + 1;
    if (bits >= 21) ++bits;
    if (bits >= 42) ++bits;
  } else {
    EXPECT_EQ(ch, U' ') << "not a block character";
  }
  std::vector<std::uint32_t> colours;
  for (int k = 0; k < (sextant ? 6 : 2); ++k)
    colours.push_back(bits & (1 << k) ? cell.fg : cell.bg);
  return colours;
}

TEST(CellPicture, HalfBlocksInThePicturesColours) {
  // Column 0: top yellow, bottom black; column 1: both red; column 2: top black, bottom white;
  // column 3: top blue, bottom green.
  Canvas c(4, 2);
  c.Set(0, 0, 14).Set(1, 0, 4).Set(1, 1, 4).Set(2, 1, 15).Set(3, 0, 1).Set(3, 1, 2);
  std::string out = pictures::EncodeCellPicture(c.Image(), Identity(), {}, Display(10, 3));
  testsupport::VtScreen vt(10, 3);
  vt.Feed(out);
  const int want[4][2] = {{14, 0}, {4, 4}, {0, 15}, {1, 2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(SubCells(vt.Cell(k + 1, 1), false),
              (std::vector<std::uint32_t>{Rgb(want[k][0]), Rgb(want[k][1])}))
        << "column " << k;
  }
  // The rest of the display is the background.
  for (int column = 5; column <= 10; ++column) {
    EXPECT_EQ(vt.Cell(column, 1).ch, U' ');
    EXPECT_EQ(vt.Cell(column, 1).bg, Rgb(0));
  }
  EXPECT_EQ(vt.Cell(1, 3).bg, Rgb(0));
}

TEST(CellPicture, TheCropGoesToTheTopLeftCorner) {
  Canvas c(100, 100);
  c.Set(60, 41, 12);
  std::string out = pictures::EncodeCellPicture(c.Image(), Identity(), {}, Display(20, 10));
  testsupport::VtScreen vt(20, 10);
  vt.Feed(out);
  EXPECT_EQ(vt.Cell(1, 1).ch, U'\u2580');
  EXPECT_EQ(vt.Cell(1, 1).fg, Rgb(12));
}

TEST(CellPicture, SextantsWhereTheTerminalDrawsThem) {
  for (int bits = 1; bits < 64; ++bits) {
    // The six sub-cells of the top-left cell, bit 0 top left ... bit 5 bottom right; two more
    // pixels in other cells keep the crop at the canvas's corner.
    Canvas c(4, 6);
    for (int b = 0; b < 6; ++b)
      if (bits & (1 << b)) c.Set(b % 2, b / 2, 10);
    c.Set(2, 0, 12).Set(0, 3, 12);
    std::string out = pictures::EncodeCellPicture(c.Image(), Identity(), {}, Display(2, 2, true));
    testsupport::VtScreen vt(2, 2);
    vt.Feed(out);
    std::vector<std::uint32_t> want;
    for (int b = 0; b < 6; ++b) want.push_back(bits & (1 << b) ? Rgb(10) : Rgb(0));
    EXPECT_EQ(SubCells(vt.Cell(1, 1), true), want) << bits;
  }
}

// The question screen's texts as drawn: small font, size 5.
std::vector<console::PictureText> QuestionTexts() {
  return {{60, 2, 15, 30, 9, 0, "SETUP"},
          {30, 20, 14, 78, 9, 0, "Do you have a..."},
          {30, 50, 14, 98, 9, 0, "1. Hercules Screen"},
          {30, 65, 14, 67, 9, 0, "2. CGA Screen"},
          {30, 80, 14, 67, 9, 0, "3. EGA Screen"},
          {30, 95, 14, 67, 9, 0, "4. VGA Screen"},
          {20, 120, 14, 95, 9, 0, "Select by number..."}};
}

// A picture that covers the question's drawn part.
Canvas QuestionCanvas() {
  Canvas c(640, 480);
  c.Set(20, 2, 14).Set(127, 131, 14);
  return c;
}

struct KindCase {
  const char* what;
  DisplayInfo display;
  pictures::CellKind kind;
};

DisplayInfo Ascii(DisplayInfo display) {
  display.utf8 = false;
  return display;
}

class CellKindChoice : public ::testing::TestWithParam<KindCase> {};

TEST_P(CellKindChoice, FollowsWhatIsLegible) {
  EXPECT_EQ(pictures::ChooseCellKind(QuestionCanvas().Image(), QuestionTexts(), GetParam().display),
            GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, CellKindChoice,
    ::testing::Values(
        KindCase{"80 x 25: blocks too small to read", Display(80, 25), pictures::CellKind::kText},
        KindCase{"80 x 25 with sextants", Display(80, 25, true), pictures::CellKind::kText},
        KindCase{"80 x 50 with sextants: whole size", Display(80, 50, true),
                 pictures::CellKind::kSextants},
        KindCase{"80 x 50 half blocks: halved", Display(80, 50), pictures::CellKind::kText},
        KindCase{"120 x 70 half blocks: whole size", Display(120, 70),
                 pictures::CellKind::kHalfBlocks},
        KindCase{"no UTF-8", Ascii(Display(200, 80)), pictures::CellKind::kText}),
    [](const auto& info) { return testsupport::RowName(info.param.what); });

TEST(CellPicture, IllegibleBlocksGiveTheTextsAtTheirPlaces) {
  Canvas canvas = QuestionCanvas();
  std::string out =
      pictures::EncodeCellPicture(canvas.Image(), Identity(), QuestionTexts(), Display(80, 25));
  testsupport::VtScreen vt(80, 25);
  vt.Feed(out);
  // One row a line, the gaps kept; indents as the pixels have them.
  struct Want {
    int row, column;
    const char* text;
    int colour;
  };
  // Rows 15 pixels apart, columns 4 pixels wide (the narrowest text's characters).
  const Want want[] = {{1, 11, "SETUP", 15},
                       {2, 4, "Do you have a...", 14},
                       {4, 4, "1. Hercules Screen", 14},
                       {5, 4, "2. CGA Screen", 14},
                       {6, 4, "3. EGA Screen", 14},
                       {7, 4, "4. VGA Screen", 14},
                       {9, 1, "Select by number...", 14}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.text);
    int length = static_cast<int>(std::string(w.text).size());
    EXPECT_EQ(vt.Text(w.column, w.row, length), w.text);
    EXPECT_EQ(vt.Cell(w.column, w.row).fg, Rgb(w.colour));
    EXPECT_EQ(vt.Cell(w.column, w.row).bg, Rgb(0));
  }
  EXPECT_EQ(vt.Row(3), std::string(80, ' '));
  EXPECT_EQ(vt.Cell(80, 25).bg, Rgb(0)) << "the whole display is the background";
}

// The terminal's own colour for a PC colour at each depth, as the emulator shows it.
struct Depth {
  const char* name;
  ColourMode colours;
  int yellow, white, black;  // the emulator's palette indices (-1: the RGB itself)
  bool brightAsBold;
};

class ColourDepth : public ::testing::TestWithParam<Depth> {};

TEST_P(ColourDepth, TheTitleIsWhiteAndTheRestYellowOnBlack) {
  const Depth& d = GetParam();
  Canvas canvas = QuestionCanvas();
  std::string out = pictures::EncodeCellPicture(canvas.Image(), Identity(), QuestionTexts(),
                                                Display(80, 25, false, d.colours));
  testsupport::VtScreen vt(80, 25);
  vt.Feed(out);
  auto shown = [&](int index, int pc) { return index < 0 ? Rgb(pc) : vt.Palette(index); };
  const testsupport::VtCell title = vt.Cell(11, 1);  // "SETUP"
  const testsupport::VtCell line = vt.Cell(4, 4);    // "1. Hercules Screen"
  EXPECT_EQ(title.fg, shown(d.white, 15));
  EXPECT_EQ(line.fg, shown(d.yellow, 14));
  EXPECT_EQ(title.bg, shown(d.black, 0));
  EXPECT_EQ(line.bg, shown(d.black, 0));
  EXPECT_EQ(title.bold, d.brightAsBold) << "eight colours show the bright half in bold";
  EXPECT_EQ(line.bold, d.brightAsBold);
  // 256 colours: the fixed indices of the cube, which no theme changes, as the text screen has.
  if (d.colours == ColourMode::kIndexed256) {
    EXPECT_NE(out.find("38;5;227"), std::string::npos) << "yellow";
    EXPECT_NE(out.find("38;5;231"), std::string::npos) << "white";
    EXPECT_NE(out.find("48;5;16"), std::string::npos) << "black";
    EXPECT_EQ(out.find("38;5;11;"), std::string::npos) << "no theme colour";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ColourDepth,
    ::testing::Values(Depth{"TrueColour", ColourMode::kTrueColour, -1, -1, -1, false},
                      Depth{"Cube256", ColourMode::kIndexed256, 227, 231, 16, false},
                      Depth{"Ansi16", ColourMode::kAnsi16, 11, 15, 0, false},
                      Depth{"Ansi8", ColourMode::kAnsi8, 3, 7, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellPicture, AMonochromeTerminalGetsNoColours) {
  Canvas canvas = QuestionCanvas();
  for (bool blocks : {false, true}) {
    DisplayInfo d = blocks ? Display(120, 70, false, ColourMode::kMonochrome)
                           : Display(80, 25, false, ColourMode::kMonochrome);
    std::string out = pictures::EncodeCellPicture(canvas.Image(), Identity(), QuestionTexts(), d);
    // Every SGR sequence is the reset.
    for (std::size_t at = out.find("\x1b["); at != std::string::npos;
         at = out.find("\x1b[", at + 1)) {
      std::size_t end = out.find_first_not_of("0123456789;", at + 2);
      ASSERT_NE(end, std::string::npos);
      if (out[end] == 'm') {
        EXPECT_EQ(out.substr(at, end - at + 1), "\x1b[0m");
      }
    }
    EXPECT_EQ(out.find("SETUP") != std::string::npos, !blocks);
    EXPECT_EQ(out.find("\u2580") != std::string::npos, blocks);
  }
}

}  // namespace

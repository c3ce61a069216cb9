// setup's question as a terminal with pixel graphics shows it, at the sizes terminals open at:
// what the front end sends (a kitty image or a sixel image) decoded and compared with the
// framebuffer at the scale the window allows. No text's lit pixels may be lost beyond a few per
// cent, the image is never larger than the window, and the rest of the window is black; in a
// window too small for the picture once, the texts or the notice. And without pixel graphics:
// from which sizes blocks are used, and where the notice takes over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/headless/Headless.h"
#include "console/terminal/Colours.h"
#include "console/terminal/pictures/CellPicture.h"
#include "console/terminal/pictures/Render.h"
#include "graphics/Interface.h"
#include "runtime/ProgramEnd.h"
#include "setup/Program.h"
#include "tests/support/PictureDecode.h"
#include "tests/support/TempDir.h"
#include "tests/support/VtScreen.h"

namespace {

namespace pictures = console::terminal::pictures;
using console::terminal::DisplayInfo;
using console::terminal::kPcRgb;

using testsupport::Near;
using testsupport::RgbImage;

// setup's question, drawn and handed to the front end: the run stops at the first key with a
// Ctrl-Break.
class QuestionPicture {
 protected:
  void DrawQuestion() {
    console::headless::Headless& front = console::headless::InstallHeadless();
    front.Break();
    ASSERT_EQ(runtime::Run(setup::Program).exitCode, 255);
    ASSERT_NE(front.Picture(), nullptr);
    picture = *front.Picture();
  }
  testsupport::TempDir dir;
  console::Picture picture;
};

struct Terminal {
  const char* name;
  bool kitty;  // else sixel
  int cellW, cellH, columns, rows;
  bool erasesDisplay = false;  // erases its display and characters in the background (bce)
};

class QuestionInPixels : public ::testing::TestWithParam<Terminal>, protected QuestionPicture {
 protected:
  void SetUp() override { DrawQuestion(); }
};

TEST_P(QuestionInPixels, EveryStrokeSurvivesAndTheRestIsBlack) {
  const Terminal& t = GetParam();
  DisplayInfo display;
  display.columns = t.columns;
  display.rows = t.rows;
  display.cellWidthPx = t.cellW;
  display.cellHeightPx = t.cellH;
  display.kittyGraphics = t.kitty;
  display.sixel = !t.kitty;
  display.colours = console::terminal::ColourMode::kTrueColour;
  display.erasesCharacters = t.erasesDisplay;
  display.erasesDisplay = t.erasesDisplay;
  const std::string bytes = pictures::RenderPicture(picture, display);
  if (t.erasesDisplay) {
    EXPECT_EQ(bytes.find("X\n"), std::string::npos) << "no row erased after the display";
  }
  const RgbImage shown =
      t.kitty ? testsupport::DecodeKitty(bytes) : testsupport::DecodeSixel(bytes);
  ASSERT_GT(shown.width, 0);
  ASSERT_EQ(shown.rgb.size(), static_cast<std::size_t>(shown.width) * shown.height);

  // The window a picture may take: every row for kitty, all but the last for sixel.
  const int windowW = t.columns * t.cellW;
  const int windowH = (t.kitty ? t.rows : t.rows - 1) * t.cellH;
  EXPECT_LE(shown.width, windowW) << "never larger than the window";
  EXPECT_LE(shown.height, windowH);

  // The framebuffer's drawn part, from the top-left corner.
  const console::IndexedImage fb = picture.Image();
  int drawnW = 1, drawnH = 1;
  for (int y = 0; y < fb.height; ++y)
    for (int x = 0; x < fb.width; ++x)
      if (fb.At(x, y) != 0) drawnW = std::max(drawnW, x + 1), drawnH = std::max(drawnH, y + 1);
  // The whole-number scale where the drawn part fits; else the reduction to the largest size of
  // its proportions that fits, each pixel of it covering the framebuffer's pixels that fall in it.
  const int scale = std::min(windowW / drawnW, windowH / drawnH);
  int targetW = drawnW * scale, targetH = drawnH * scale;
  if (scale == 0) {
    if (static_cast<long>(windowW) * drawnH <= static_cast<long>(windowH) * drawnW) {
      targetW = windowW;
      targetH = static_cast<int>(static_cast<long>(drawnH) * windowW / drawnW);
    } else {
      targetW = static_cast<int>(static_cast<long>(drawnW) * windowH / drawnH);
      targetH = windowH;
    }
  }
  auto first = [](int i, int source, int target) {
    return static_cast<int>(static_cast<long>(i) * source / target);
  };
  auto past = [](int i, int source, int target) {
    return static_cast<int>((static_cast<long>(i + 1) * source + target - 1) / target);
  };
  int ink = 0, lost = 0;
  for (int y = 0; y < drawnH; ++y)
    for (int x = 0; x < drawnW; ++x) {
      const std::uint8_t index = fb.At(x, y);
      if (index == 0) continue;
      ++ink;
      const std::uint32_t want = kPcRgb[picture.colours[index]];
      const int sx = static_cast<int>(static_cast<long>(x) * targetW / drawnW);
      const int sy = static_cast<int>(static_cast<long>(y) * targetH / drawnH);
      const bool lit = sx < shown.width && sy < shown.height && shown.At(sx, sy) != kPcRgb[0];
      if (!lit || (scale >= 1 && !Near(shown.At(sx, sy), want))) ++lost;
    }
  ASSERT_GT(ink, 1000) << "the question's texts";
  EXPECT_LE(lost * 100, ink * 3) << lost << " of " << ink << " lit pixels lost";

  // Every pixel of the image is a colour of the framebuffer's pixels under it, or the black
  // padding beyond them.
  int stray = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const std::uint32_t got = shown.At(x, y);
      if (x >= targetW || y >= targetH) {
        if (!Near(got, kPcRgb[0])) ++stray;
        continue;
      }
      bool found = false;
      for (int fy = first(y, drawnH, targetH); fy < past(y, drawnH, targetH) && !found; ++fy)
        for (int fx = first(x, drawnW, targetW); fx < past(x, drawnW, targetW) && !found; ++fx)
          found = Near(got, kPcRgb[picture.colours[fb.At(fx, fy)]]);
      if (!found) ++stray;
    }
  EXPECT_EQ(stray, 0) << "pixels that are not the framebuffer's under them";

  // The window around the image: cleared in black before the image is placed.
  testsupport::VtScreen vt(t.columns, t.rows);
  vt.Feed(bytes);
  for (int row = 1; row <= t.rows; ++row)
    for (int column = 1; column <= t.columns; ++column) {
      const testsupport::VtCell cell = vt.Cell(column, row);
      ASSERT_FALSE(cell.bgDefault) << "cell " << column << "," << row;
      ASSERT_EQ(cell.bg, kPcRgb[0]) << "cell " << column << "," << row;
    }
}

std::vector<Terminal> Terminals() {
  struct Cell {
    int w, h;
  };
  struct Window {
    int columns, rows;
  };
  const Cell cells[] = {{6, 13}, {7, 14}, {8, 16}, {9, 18}, {10, 20}};
  const Window windows[] = {{80, 24}, {80, 25}, {100, 30}, {160, 50}};
  static std::vector<std::string> names;
  std::vector<Terminal> list;
  names.reserve(2 * 5 * 4);
  for (bool kitty : {true, false})
    for (const Cell& c : cells)
      for (const Window& w : windows) {
        names.push_back(std::string(kitty ? "Kitty" : "Sixel") + "_Cells" + std::to_string(c.w) +
                        "x" + std::to_string(c.h) + "_Window" + std::to_string(w.columns) + "x" +
                        std::to_string(w.rows));
        list.push_back({names.back().c_str(), kitty, c.w, c.h, w.columns, w.rows});
      }
  // Just large enough for the drawn part once.
  list.push_back({"Kitty_Cells6x13_Window22x11_Once", true, 6, 13, 22, 11});
  list.push_back({"Sixel_Cells6x13_Window22x12_Once", false, 6, 13, 22, 12});
  // A terminal known to erase its display in the background is sent no row's erase.
  list.push_back({"Kitty_Cells10x20_Window80x25_ErasesTheDisplay", true, 10, 20, 80, 25, true});
  list.push_back({"Sixel_Cells10x20_Window100x30_ErasesTheDisplay", false, 10, 20, 100, 30, true});
  return list;
}

INSTANTIATE_TEST_SUITE_P(Terminals, QuestionInPixels, ::testing::ValuesIn(Terminals()),
                         [](const auto& info) { return std::string(info.param.name); });

// A window with pixels too small for the drawn part even once: a reduced picture would run its
// one-pixel strokes together, so the question shows as text where the texts fit (21 x 9 cells),
// else the notice asks for that size.
struct SmallWindow {
  const char* name;
  bool kitty;  // else sixel
  int columns, rows;
  bool asText;  // else the notice
};

class QuestionInPixelsTooSmall : public ::testing::TestWithParam<SmallWindow>,
                                 protected QuestionPicture {
 protected:
  void SetUp() override { DrawQuestion(); }
};

TEST_P(QuestionInPixelsTooSmall, ShowsTheTextsOrTheNoticeNeverAReducedPicture) {
  const SmallWindow& t = GetParam();
  DisplayInfo display;
  display.columns = t.columns;
  display.rows = t.rows;
  display.cellWidthPx = 6;
  display.cellHeightPx = 13;
  display.kittyGraphics = t.kitty;
  display.sixel = !t.kitty;
  display.colours = console::terminal::ColourMode::kTrueColour;
  const std::string bytes = pictures::RenderPicture(picture, display);
  EXPECT_EQ(bytes.find("a=T"), std::string::npos) << "no kitty image";
  EXPECT_EQ(bytes.find("\x1bP"), std::string::npos) << "no sixel image";
  testsupport::VtScreen vt(t.columns, t.rows);
  vt.Feed(bytes);
  std::string screen;
  for (int row = 1; row <= t.rows; ++row) screen += vt.Row(row) + "\n";
  EXPECT_EQ(screen.find("Select by number...") != std::string::npos, t.asText) << screen;
  EXPECT_EQ(screen.find("21 x 9") != std::string::npos, !t.asText) << screen;
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuestionInPixelsTooSmall,
                         ::testing::Values(SmallWindow{"Kitty21x11", true, 21, 11, true},
                                           SmallWindow{"Kitty22x10", true, 22, 10, true},
                                           SmallWindow{"Kitty30x8", true, 30, 8, false},
                                           SmallWindow{"Kitty80x6", true, 80, 6, false},
                                           SmallWindow{"Kitty12x25", true, 12, 25, false},
                                           SmallWindow{"Sixel30x9", false, 30, 9, true},
                                           SmallWindow{"Sixel80x10", false, 80, 10, true},
                                           SmallWindow{"Sixel21x9", false, 21, 9, true},
                                           SmallWindow{"Sixel22x11", false, 22, 11, true},
                                           SmallWindow{"Sixel80x8", false, 80, 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without pixel graphics: blocks only where the question's drawn part (107 x 130 pixels) fits
// whole, one pixel a sub-cell, since its 9-pixel capitals cannot be read at half that; else the
// texts in cells, which need 21 x 9; smaller, the notice.
struct CellTerminal {
  const char* name;
  int columns, rows;
  bool sextants;
  pictures::CellKind kind;
  int neededColumns, neededRows;  // 0: the picture fits
};

class QuestionInCells : public ::testing::TestWithParam<CellTerminal>, protected QuestionPicture {
 protected:
  void SetUp() override { DrawQuestion(); }
};

TEST_P(QuestionInCells, BlocksWhereTheCapitalsStayLegibleElseTheTexts) {
  const CellTerminal& t = GetParam();
  DisplayInfo display;
  display.columns = t.columns;
  display.rows = t.rows;
  display.sextants = t.sextants;
  display.colours = console::terminal::ColourMode::kTrueColour;
  EXPECT_EQ(pictures::ChooseCellKind(picture.Image(), picture.texts, display), t.kind);
  const pictures::Size needed = pictures::NeededCells(picture, display);
  const bool fits = t.columns >= needed.width && t.rows >= needed.height;
  EXPECT_EQ(fits, t.neededColumns == 0);
  if (!fits) {
    EXPECT_EQ(needed.width, t.neededColumns);
    EXPECT_EQ(needed.height, t.neededRows);
    EXPECT_NE(pictures::RenderPicture(picture, display).find("QEL needs a terminal"),
              std::string::npos);
  }
}

using Kind = pictures::CellKind;
INSTANTIATE_TEST_SUITE_P(
    Sizes, QuestionInCells,
    ::testing::Values(CellTerminal{"Texts80x25", 80, 25, false, Kind::kText, 0, 0},
                      CellTerminal{"Texts160x50", 160, 50, false, Kind::kText, 0, 0},
                      CellTerminal{"Texts200x60", 200, 60, false, Kind::kText, 0, 0},
                      CellTerminal{"HalfBlocksFrom107x65", 107, 65, false, Kind::kHalfBlocks, 0, 0},
                      CellTerminal{"TextsAt106x65", 106, 65, false, Kind::kText, 0, 0},
                      CellTerminal{"TextsAt107x64", 107, 64, false, Kind::kText, 0, 0},
                      CellTerminal{"SextantsFrom54x44", 54, 44, true, Kind::kSextants, 0, 0},
                      CellTerminal{"Sextants160x50", 160, 50, true, Kind::kSextants, 0, 0},
                      CellTerminal{"TextsAt54x43WithSextants", 54, 43, true, Kind::kText, 0, 0},
                      CellTerminal{"TextsFrom21x9", 21, 9, false, Kind::kText, 0, 0},
                      CellTerminal{"NoticeAt30x6", 30, 6, false, Kind::kText, 21, 9},
                      CellTerminal{"NoticeAt20x25", 20, 25, false, Kind::kText, 21, 9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

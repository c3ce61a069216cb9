// The small font at character size 5, the size of the question screen: capitals 9 pixels high,
// each character's drawing exactly the pixels it was designed with, and the advances.
#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "console/headless/Headless.h"
#include "console/terminal/pictures/CellPicture.h"
#include "graphics/Framebuffer.h"
#include "graphics/ImageReader.h"
#include "graphics/Images.h"
#include "graphics/Interface.h"
#include "graphics/StrokeText.h"
#include "runtime/Arena.h"

namespace {

class SmallFont : public ::testing::Test {
 protected:
  // The display starts first, then the arena, then the driver and font are registered, and only
  // then does InitGraph switch the mode that the tests draw in. A failed ASSERT here skips the
  // test's body, so no test measures text with a missing font.
  void SetUp() override {
    console::headless::InstallHeadless();
    console::StartConsole();  // the video mode of this test's display, not the last one's
    runtime::InitArena(30000);
    graphics::MakeGraphicsReady();
    ASSERT_GE(graphics::RegisterDriverImage(graphics::images::kEgaVgaDriver), 0);
    ASSERT_EQ(graphics::RegisterFontImage(graphics::images::kSmallFont), 2);
    std::int16_t driver = 0, mode = 0;
    graphics::InitGraph(driver, mode, "");
    ASSERT_TRUE(graphics::GraphicsActive());
    graphics::SetDrawColor(15);
    graphics::SetTextFont(graphics::kSmallFont, 0, 5);
  }
  void TearDown() override { graphics::LeaveGraphics(); }

  // The drawn pixels of the screen's top-left corner as rows of '#' and '.'.
  static std::string Corner(int width, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) rows += graphics::GetPixel(x, y) ? '#' : '.';
      rows += '\n';
    }
    return rows;
  }
};

TEST_F(SmallFont, CapitalsAreNinePixelsHighAtSize5) {
  graphics::DrawTextAt(0, 0, "E");
  // The corner read is one column and one row larger than the letter, so a stray pixel at column 5
  // or row 9 fails too.
  EXPECT_EQ(Corner(6, 10),
            "#####.\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "####..\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "#####.\n"
            "......\n");
}

TEST_F(SmallFont, TheTextsTopLeftCornerIsTheGivenPixel) {
  graphics::DrawTextAt(30, 20, "H");
  // DrawnPart gives the box around the drawn pixels. The H must fill columns 30 to 34 and rows 20
  // to 28, so neither side may shift by a pixel.
  console::terminal::pictures::Crop crop =
      console::terminal::pictures::DrawnPart(graphics::FramebufferImage());
  EXPECT_EQ(crop.left, 30);
  EXPECT_EQ(crop.top, 20);
  EXPECT_EQ(crop.width, 5);
  EXPECT_EQ(crop.height, 9);
}

TEST_F(SmallFont, DescendersHangThreePixelsBelowTheBaseLine) {
  graphics::DrawTextAt(0, 0, "g");
  // The bowl ends on row 8, the last row of a capital; rows 9 to 11 hold the tail.
  EXPECT_EQ(Corner(5, 12),
            ".....\n"
            ".....\n"
            ".....\n"
            ".####\n"
            "#...#\n"
            "#...#\n"
            "#...#\n"
            "#...#\n"
            ".####\n"
            "....#\n"
            "#...#\n"
            ".###.\n");
}

struct WidthCase {
  const char* name;
  const char* text;
  // This is the advance in pixels, not the drawn width: it includes the blank space before the
  // next character, and a blank has one as well.
  int width;
};

class SmallFontWidth : public SmallFont, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(SmallFontWidth, AtSize5) {
  EXPECT_EQ(graphics::CurrentTextWidth(GetParam().text), GetParam().width);
}

// The name field becomes part of the test's name, where only letters, digits and underscores may
// stand, so "." is called Period.
INSTANTIATE_TEST_SUITE_P(Texts, SmallFontWidth,
                         ::testing::Values(WidthCase{"CapitalA", "A", 6},
                                           WidthCase{"Setup", "SETUP", 30},
                                           WidthCase{"SmallI", "i", 4}, WidthCase{"Blank", " ", 4},
                                           WidthCase{"Period", ".", 2},
                                           WidthCase{"HerculesLine", "1. Hercules Screen", 98},
                                           WidthCase{"SelectLine", "Select by number...", 95}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallFont, MetricsAtSize5) {
  auto font = graphics::ReadFontImage(graphics::images::kSmallFont);
  ASSERT_TRUE(font.has_value());
  // The style points into the font held by the optional, so font must outlive it. Only the size
  // changes below.
  graphics::TextStyle style{&*font, font->divisor, 5, 0};
  EXPECT_EQ(graphics::CapitalHeight(style), 9);
  EXPECT_EQ(graphics::TextHeight(style), 12);
  // Size 10 doubles the units: capitals of 17 pixels, the text twice as wide.
  style.size = 10;
  // The width doubles exactly, from 30 to 60, but the height goes from 9 to 17, not 18.
  EXPECT_EQ(graphics::CapitalHeight(style), 17);
  EXPECT_EQ(graphics::TextWidth(style, "SETUP"), 60);
}

TEST_F(SmallFont, EveryPrintableCharacterDrawsWithinItsBox) {
  // The blank, 32, is left out because it draws nothing and would fail the width check.
  for (int c = 33; c <= 126; ++c) {
    // Graphics are set up anew for each character, so that the box measured is that of one
    // character alone.
    graphics::MakeGraphicsReady();
    ASSERT_GE(graphics::RegisterDriverImage(graphics::images::kEgaVgaDriver), 0);
    ASSERT_EQ(graphics::RegisterFontImage(graphics::images::kSmallFont), 2);
    runtime::InitArena(30000);
    std::int16_t driver = 0, mode = 0;
    graphics::InitGraph(driver, mode, "");
    graphics::SetTextFont(graphics::kSmallFont, 0, 5);
    std::string text(1, static_cast<char>(c));
    graphics::DrawTextAt(10, 10, text);
    console::terminal::pictures::Crop crop =
        console::terminal::pictures::DrawnPart(graphics::FramebufferImage());
    ASSERT_GT(crop.width, 0) << text;
    EXPECT_GE(crop.left, 10) << text;
    EXPECT_GE(crop.top, 10) << text;
    // The last column of the advance must stay blank to keep neighbors apart: "i" advances 4, so
    // its pixels may reach column 12 but not 13.
    EXPECT_LE(crop.left + crop.width, 10 + graphics::CurrentTextWidth(text) - 1) << text;
    EXPECT_LE(crop.top + crop.height, 10 + 12) << text;
    graphics::LeaveGraphics();
  }
}

}  // namespace

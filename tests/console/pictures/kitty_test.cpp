// The kitty graphics encoding, checked by decoding it: the control data, the chunks, base64,
// zlib (inflated with zlib itself) and the RGB pixels.
#include "console/terminal/pictures/Kitty.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/terminal/Colours.h"
#include "console/terminal/pictures/Compress.h"
#include "console/terminal/pictures/Render.h"
#include "tests/support/PictureDecode.h"

namespace {

namespace pictures = console::terminal::pictures;
using console::terminal::DisplayInfo;
using testsupport::FromBase64;
using testsupport::Identity;
using testsupport::Inflate;
using testsupport::KittyCommand;
using testsupport::KittyCommands;

struct KittyCase {
  const char* what;
  int width, height;
  unsigned seed;  // 0: all black but for one white pixel
};

TEST(Kitty, DecodesToTheImageItWasMadeFrom) {
  const KittyCase cases[] = {{"one pixel", 1, 1, 0},
                             {"a row", 17, 1, 3},
                             {"a column", 1, 19, 5},
                             {"random colours", 40, 30, 9},
                             {"the whole screen", 640, 480, 0},
                             {"a busy screen", 640, 480, 11}};
  for (const KittyCase& c : cases) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height), 0);
    std::mt19937 gen(c.seed);
    if (c.seed == 0)
      pixels.back() = 15;
    else
      for (auto& p : pixels) p = static_cast<std::uint8_t>(gen() % 16);
    console::IndexedImage image{c.width, c.height, pixels};
    DisplayInfo display;
    display.kittyGraphics = true;
    display.cellWidthPx = 10;
    display.cellHeightPx = 20;
    std::string between;
    std::vector<KittyCommand> commands =
        KittyCommands(pictures::EncodeKittyImage(image, Identity(), 4, 2), between);
    ASSERT_GE(commands.size(), 2u) << c.what;
    EXPECT_EQ(between, "\x1b[H") << c.what;
    // First the earlier image deleted, quietly.
    EXPECT_EQ(commands[0].keys["a"], "d") << c.what;
    EXPECT_EQ(commands[0].keys["q"], "2") << c.what;
    const KittyCommand& first = commands[1];
    EXPECT_EQ(first.keys.at("a"), "T");
    EXPECT_EQ(first.keys.at("f"), "24");
    EXPECT_EQ(first.keys.at("o"), "z");
    EXPECT_EQ(first.keys.at("q"), "2") << "no answer may come back as keys";
    EXPECT_EQ(first.keys.at("s"), std::to_string(c.width));
    EXPECT_EQ(first.keys.at("v"), std::to_string(c.height));
    std::string data;
    for (std::size_t k = 1; k < commands.size(); ++k) {
      bool last = k + 1 == commands.size();
      EXPECT_EQ(commands[k].keys.at("m"), last ? "0" : "1") << c.what;
      EXPECT_LE(commands[k].payload.size(), pictures::kKittyChunk);
      if (!last) {
        EXPECT_EQ(commands[k].payload.size(), pictures::kKittyChunk);
      }
      if (k > 1) {
        EXPECT_EQ(commands[k].keys.size(), 2u) << "only m and q after the first chunk";
      }
      data += commands[k].payload;
    }
    std::string rgb = Inflate(FromBase64(data), pixels.size() * 3);
    ASSERT_EQ(rgb.size(), pixels.size() * 3) << c.what;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      const int want = pixels[k];
      ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * k]), console::terminal::RedOf(want))
          << c.what << " pixel " << k;
      ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * k + 1]), console::terminal::GreenOf(want))
          << c.what << " pixel " << k;
      ASSERT_EQ(static_cast<std::uint8_t>(rgb[3 * k + 2]), console::terminal::BlueOf(want))
          << c.what << " pixel " << k;
    }
  }
}

// A drawn part reaching pixel (147, 133) of the 640 x 480 screen.
struct WindowFit {
  const char* name;
  int columns, rows, cellW, cellH;
  int c, r;  // the cells the image covers
  int s, v;  // the image's size in pixels
};

class KittyFit : public ::testing::TestWithParam<WindowFit> {};

TEST_P(KittyFit, TheDrawnPartAtAWholeScaleInWholeCellsNeverLargerThanTheWindow) {
  const WindowFit& f = GetParam();
  std::vector<std::uint8_t> pixels(640 * 480, 0);
  pixels[133 * 640 + 147] = 14;
  console::IndexedImage image{640, 480, pixels};
  DisplayInfo display;
  display.columns = f.columns;
  display.rows = f.rows;
  display.cellWidthPx = f.cellW;
  display.cellHeightPx = f.cellH;
  std::string between;
  std::vector<KittyCommand> commands =
      KittyCommands(pictures::EncodeKitty(image, Identity(), display), between);
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[1].keys.at("c"), std::to_string(f.c));
  EXPECT_EQ(commands[1].keys.at("r"), std::to_string(f.r));
  EXPECT_EQ(commands[1].keys.at("s"), std::to_string(f.s));
  EXPECT_EQ(commands[1].keys.at("v"), std::to_string(f.v));
  EXPECT_LE(f.c, f.columns);
  EXPECT_LE(f.r, f.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KittyFit,
    ::testing::Values(WindowFit{"Cells10x20Window80x25ThreeTimes", 80, 25, 10, 20, 45, 21, 450,
                                420},
                      WindowFit{"Cells6x13Window80x24TwoTimes", 80, 24, 6, 13, 50, 21, 300, 273},
                      WindowFit{"Cells6x13Window20x8Reduced", 20, 8, 6, 13, 19, 8, 114, 104},
                      WindowFit{"CellSizeUnknownTaken8x16", 80, 25, 0, 0, 37, 17, 296, 272}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Our sixel encoder, checked by decoding its output with libsixel's decoder.
#include "console/terminal/pictures/Sixel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/terminal/Colours.h"
#include "tests/support/PictureDecode.h"
#include "tests/support/RowName.h"

namespace {

namespace pictures = console::terminal::pictures;
using console::terminal::DisplayInfo;
using testsupport::Identity;
using Decoded = testsupport::RgbImage;

Decoded Decode(const std::string& sixel) {
  return testsupport::DecodeSixel(sixel);
}

// A decoded colour is matched within a tolerance, not exactly: sixel gives colour components in
// percent, so an 8-bit RGB value may come back slightly off. pc indexes the sixteen-colour table,
// 0 to 15.
bool Near(std::uint32_t a, int pc) {
  return testsupport::Near(a, console::terminal::kPcRgb[static_cast<std::size_t>(pc)]);
}

struct SixelCase {
  const char* what;
  int width, height;
  std::vector<std::uint8_t> (*pixels)(int w, int h);
};

std::vector<std::uint8_t> Diagonal(int w, int h) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h), 0);
  for (int y = 0; y < h; ++y) p[static_cast<std::size_t>(y * w + (y % w))] = 14;
  return p;
}
// Colours run on in row order, so the width sets the pattern: 16 wide makes each column one
// colour, while 1 x 16 stacks all of them across three bands of six rows.
std::vector<std::uint8_t> AllColours(int w, int h) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h));
  for (int k = 0; k < w * h; ++k)
    p[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k % 16);
  return p;
}
// The fixed seed gives the same picture in each run. About two thirds of the pixels are 0
// outright; the others draw again from all 16 colours.
std::vector<std::uint8_t> Random(int w, int h) {
  std::mt19937 gen(7);
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h));
  for (auto& v : p) v = static_cast<std::uint8_t>(gen() % 3 == 0 ? gen() % 16 : 0);
  return p;
}
std::vector<std::uint8_t> White(int w, int h) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 15);
}

// A sixel band is six rows high, so several heights sit at its edges: 6 fills one band, 7 opens a
// second with one row, 13 a third.
const SixelCase kCases[] = {
    {"one pixel", 1, 1, White},
    {"one black pixel", 1, 1, [](int, int) { return std::vector<std::uint8_t>{0}; }},
    {"height 1", 9, 1, AllColours},
    {"height 6", 5, 6, Diagonal},
    {"height 7", 5, 7, Diagonal},
    {"height 13", 4, 13, AllColours},
    {"all 16 colours", 16, 6, AllColours},
    {"all 16 colours in a column", 1, 16, AllColours},
    {"width 1", 1, 11, Diagonal},
    {"long runs", 300, 7, White},
    {"random", 61, 29, Random},
};

void PrintTo(const SixelCase& c, std::ostream* os) {
  *os << c.what;
}

class SixelImage : public ::testing::TestWithParam<SixelCase> {};

TEST_P(SixelImage, DecodesToTheImageItWasMadeFrom) {
  const SixelCase& c = GetParam();
  std::vector<std::uint8_t> pixels = c.pixels(c.width, c.height);
  console::IndexedImage image{c.width, c.height, pixels};
  std::string sixel = pictures::EncodeSixel(image, Identity());
  // The string must open with ESC P and close with ESC \. The first check also guards the substr
  // below, which would throw on an empty string.
  ASSERT_EQ(sixel.rfind("\x1bP", 0), 0u);
  ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  Decoded d = Decode(sixel);
  ASSERT_EQ(d.width, c.width);
  ASSERT_EQ(d.height, c.height);
  for (int k = 0; k < c.width * c.height; ++k) {
    ASSERT_TRUE(Near(d.rgb[static_cast<std::size_t>(k)], pixels[static_cast<std::size_t>(k)]))
        << "pixel " << k % c.width << ", " << k / c.width;
  }
}

INSTANTIATE_TEST_SUITE_P(Images, SixelImage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

TEST(Sixel, RunsOfFourOrMoreAreCounted) {
  std::vector<std::uint8_t> pixels(300, 15);
  console::IndexedImage image{300, 1, pixels};
  std::string sixel = pictures::EncodeSixel(image, Identity());
  // Colour 15, a repeat count of 300, then @, which is 63 plus bit 0: only the top row of the band
  // is set, as the image is one row high.
  EXPECT_NE(sixel.find("#15!300@"), std::string::npos) << sixel;
  EXPECT_LT(sixel.size(), 400u);
}

TEST(Sixel, ThePaletteShowsIndexZeroAsTheBackground) {
  std::vector<std::uint8_t> pixels = {0, 1};
  console::IndexedImage image{2, 1, pixels};
  console::Palette colours = Identity();
  // The pixels stay 0 and 1 and only the palette moves, so a black first pixel would mean index 0
  // was not looked up in it.
  colours[0] = 1;  // blue background
  colours[1] = 15;
  Decoded d = Decode(pictures::EncodeSixel(image, colours));
  ASSERT_EQ(d.rgb.size(), 2u);
  EXPECT_TRUE(Near(d.rgb[0], 1));
  EXPECT_TRUE(Near(d.rgb[1], 15));
}

TEST(Sixel, TheDrawnPartAtTheLargestWholeScaleAboveTheLastRow) {
  // A drawn part reaching pixel (147, 133) of the 640 x 480 screen.
  std::vector<std::uint8_t> pixels(640 * 480, 0);
  pixels[133 * 640 + 147] = 15;
  console::IndexedImage image{640, 480, pixels};
  struct Fit {
    const char* what;
    int columns, rows, cellW, cellH, width, height;
  };
  // The drawn part is 148 x 134. With 24 rows of 20 free, 3 x 134 = 402 fits and 4 x 134 = 536
  // does not; 444 x 402 is then filled up to whole cells, 450 x 420. Reduced, 8 rows of 13 give a
  // height of 104, and the width, about 114.9, comes down to 19 cells of 6.
  const Fit fits[] = {{"800 x 480 free: three times, the height decides", 80, 25, 10, 20, 450, 420},
                      {"640 x 384 free: twice", 80, 25, 8, 16, 296, 272},
                      {"a larger window, a larger picture", 200, 60, 10, 20, 1190, 1080},
                      {"cell size unknown: 8 x 16 taken", 80, 25, 0, 0, 296, 272},
                      {"too small for 1:1: reduced", 20, 9, 6, 13, 114, 104}};
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.what);
    DisplayInfo display;
    display.columns = f.columns;
    display.rows = f.rows;
    display.cellWidthPx = f.cellW;
    display.cellHeightPx = f.cellH;
    display.sixel = true;
    std::string out = pictures::EncodeSixelPicture(image, Identity(), display);
    ASSERT_EQ(out.rfind("\x1b[H\x1bP", 0), 0u);
    Decoded d = Decode(out.substr(3));
    EXPECT_EQ(d.width, f.width);
    EXPECT_EQ(d.height, f.height);
  }
}

}  // namespace

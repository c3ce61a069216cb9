// The kitty graphics encoding, checked by decoding it: the control data, the chunks, base64,
// and the pixels, a palette PNG file (read by libpng) or RGB in a zlib stream (inflated with
// zlib itself).
#include "console/terminal/pictures/Kitty.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/terminal/Colours.h"
#include "console/terminal/Probe.h"
#include "console/terminal/pictures/Compress.h"
#include "console/terminal/pictures/PalettePng.h"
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
  int colours;    // how many colour indices the random pixels take
};

const KittyCase kKittyCases[] = {
    {"one pixel", 1, 1, 0, 16},         {"a row", 17, 1, 3, 16},
    {"a column", 1, 19, 5, 16},         {"random colours", 40, 30, 9, 16},
    {"three colours", 40, 30, 7, 3},    {"the whole screen", 640, 480, 0, 16},
    {"a busy screen", 640, 480, 11, 16}};

std::vector<std::uint8_t> CasePixels(const KittyCase& c) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height), 0);
  std::mt19937 gen(c.seed);
  if (c.seed == 0)
    pixels.back() = 15;
  else
    for (auto& p : pixels) p = static_cast<std::uint8_t>(gen() % static_cast<unsigned>(c.colours));
  return pixels;
}

struct PixelKind {
  const char* name;
  pictures::KittyPixels pixels;
};

void PrintTo(const PixelKind& k, std::ostream* os) {
  *os << k.name;
}

class KittyImage : public ::testing::TestWithParam<PixelKind> {};

TEST_P(KittyImage, DecodesToTheImageItWasMadeFrom) {
  const bool png = GetParam().pixels == pictures::KittyPixels::kPng;
  for (const KittyCase& c : kKittyCases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> pixels = CasePixels(c);
    console::IndexedImage image{c.width, c.height, pixels};
    const std::optional<std::string> bytes =
        pictures::EncodeKittyImage(image, Identity(), 4, 2, GetParam().pixels);
    ASSERT_TRUE(bytes.has_value());
    std::string between;
    std::vector<KittyCommand> commands = KittyCommands(*bytes, between);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(between, "\x1b[H");
    // First the earlier image deleted, quietly.
    EXPECT_EQ(commands[0].keys["a"], "d");
    EXPECT_EQ(commands[0].keys["q"], "2");
    const KittyCommand& first = commands[1];
    EXPECT_EQ(first.keys.at("a"), "T");
    EXPECT_EQ(first.keys.at("f"), png ? "100" : "24");
    EXPECT_EQ(first.keys.count("o"), png ? 0u : 1u) << "a PNG file is compressed within";
    if (!png) {
      EXPECT_EQ(first.keys.at("o"), "z");
    }
    EXPECT_EQ(first.keys.at("q"), "2") << "no answer may come back as keys";
    EXPECT_EQ(first.keys.at("s"), std::to_string(c.width));
    EXPECT_EQ(first.keys.at("v"), std::to_string(c.height));
    std::string data;
    for (std::size_t k = 1; k < commands.size(); ++k) {
      bool last = k + 1 == commands.size();
      EXPECT_EQ(commands[k].keys.at("m"), last ? "0" : "1");
      EXPECT_LE(commands[k].payload.size(), pictures::kKittyChunk);
      if (!last) {
        EXPECT_EQ(commands[k].payload.size(), pictures::kKittyChunk);
      }
      if (k > 1) {
        EXPECT_EQ(commands[k].keys.size(), 2u) << "only m and q after the first chunk";
      }
      data += commands[k].payload;
    }
    std::vector<std::uint32_t> rgb;
    if (png) {
      const testsupport::PngFile file = testsupport::DecodePng(FromBase64(data));
      EXPECT_EQ(file.colourType, 3) << "a palette file";
      // The palette holds the colours used, each pixel in the fewest bits that tell them apart.
      const std::set<std::uint8_t> used(pixels.begin(), pixels.end());
      EXPECT_EQ(file.paletteEntries, static_cast<int>(used.size()));
      EXPECT_EQ(file.bitDepth, used.size() <= 2 ? 1 : used.size() <= 4 ? 2 : 4);
      ASSERT_EQ(file.image.width, c.width);
      ASSERT_EQ(file.image.height, c.height);
      rgb = file.image.rgb;
    } else {
      const std::string plain = Inflate(FromBase64(data), pixels.size() * 3);
      for (std::size_t k = 0; k + 2 < plain.size(); k += 3)
        rgb.push_back(static_cast<std::uint32_t>(static_cast<std::uint8_t>(plain[k]) << 16 |
                                                 static_cast<std::uint8_t>(plain[k + 1]) << 8 |
                                                 static_cast<std::uint8_t>(plain[k + 2])));
    }
    ASSERT_EQ(rgb.size(), pixels.size());
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      ASSERT_EQ(rgb[k], console::terminal::kPcRgb[pixels[k]]) << "pixel " << k;
    }
  }
}

// A picture that cannot be encoded is no kitty image at all: one without data would show
// nothing where the picture should be, and the caller shows the picture in cells instead.
TEST_P(KittyImage, IsNoneWhereThePixelsCannotBeEncoded) {
  const std::vector<std::uint8_t> none;
  EXPECT_FALSE(
      pictures::EncodeKittyImage({0, 0, none}, Identity(), 1, 1, GetParam().pixels).has_value())
      << "no pixels";
}

INSTANTIATE_TEST_SUITE_P(Pixels, KittyImage,
                         ::testing::Values(PixelKind{"PalettePng", pictures::KittyPixels::kPng},
                                           PixelKind{"ZlibRgb", pictures::KittyPixels::kZlibRgb}),
                         [](const auto& info) { return std::string(info.param.name); });

// libpng refuses a row wider than its limit (a million pixels): the failure comes back as none.
TEST(PalettePng, IsNoneWhenLibpngRefusesTheImage) {
  const std::vector<std::uint8_t> wide(1'000'001, 1);
  EXPECT_FALSE(pictures::PalettePng({1'000'001, 1, wide}, Identity()).has_value());
  EXPECT_FALSE(pictures::EncodeKittyImage({1'000'001, 1, wide}, Identity(), 1, 1,
                                          pictures::KittyPixels::kPng)
                   .has_value());
}

// The probe asks whether PNG is taken with a file of one pixel, which must be a whole PNG file:
// a terminal that takes PNG would answer a broken one with an error.
TEST(KittyPngQuery, CarriesAWholePngFileOfOnePixel) {
  const std::string_view q = console::terminal::kKittyPngQuery;
  const std::size_t semicolon = q.find(';');
  ASSERT_NE(semicolon, std::string_view::npos);
  ASSERT_EQ(q.substr(q.size() - 2), "\x1b\\");
  const std::string keys(q.substr(3, semicolon - 3));
  EXPECT_NE(keys.find("a=q"), std::string::npos) << "a query: nothing is shown or kept";
  EXPECT_NE(keys.find("f=100"), std::string::npos);
  const testsupport::PngFile file = testsupport::DecodePng(
      FromBase64(std::string(q.substr(semicolon + 1, q.size() - semicolon - 3))));
  EXPECT_EQ(file.image.width, 1);
  EXPECT_EQ(file.image.height, 1);
}

// A screen like the question's, three colours over 390 x 400 pixels: the palette file reads back
// and is a fraction of the RGB stream's size, which is why a terminal that takes PNG gets it.
TEST(PalettePng, AFewColoursTakeAFractionOfTheRgbStream) {
  std::vector<std::uint8_t> pixels(390 * 400, 0);
  for (int y = 40; y < 360; y += 20)
    for (int x = 20; x < 370; ++x) pixels[static_cast<std::size_t>(y * 390 + x)] = x % 7 ? 14 : 15;
  const console::IndexedImage image{390, 400, pixels};
  const std::optional<std::string> png = pictures::PalettePng(image, Identity());
  ASSERT_TRUE(png.has_value());
  const std::string rgb = pictures::RgbBytes(image, Identity());
  const std::optional<std::string> z = pictures::ZlibCompress(
      std::span(reinterpret_cast<const std::uint8_t*>(rgb.data()), rgb.size()));
  ASSERT_TRUE(z.has_value());
  EXPECT_LT(2 * png->size(), z->size());
  const testsupport::PngFile file = testsupport::DecodePng(*png);
  ASSERT_EQ(file.image.rgb.size(), pixels.size());
  EXPECT_EQ(file.image.At(27, 40), console::terminal::kPcRgb[14]);
  EXPECT_EQ(file.image.At(28, 40), console::terminal::kPcRgb[15]);
  EXPECT_EQ(file.image.At(27, 41), console::terminal::kPcRgb[0]);
}

// A drawn part reaching pixel (147, 133) of the 640 x 480 screen.
struct WindowFit {
  const char* name;
  int columns, rows, cellW, cellH;
  // Tied to the size below: the image fills its cells exactly, so s is c times the cell width and
  // v is r times the cell height, as in 45 * 10 = 450.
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
      KittyCommands(pictures::EncodeKitty(image, Identity(), display).value_or(""), between);
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[1].keys.at("c"), std::to_string(f.c));
  EXPECT_EQ(commands[1].keys.at("r"), std::to_string(f.r));
  EXPECT_EQ(commands[1].keys.at("s"), std::to_string(f.s));
  EXPECT_EQ(commands[1].keys.at("v"), std::to_string(f.v));
  EXPECT_LE(f.c, f.columns);
  EXPECT_LE(f.r, f.rows);
}

// In the first window three times 148 x 134 is 444 x 402, rounded up to whole cells of 10 x 20: 45
// x 21 cells, or 450 x 420. Four times would be 536 high, more than the 500 there are. In the 20 x
// 8 window the 104 pixels of height decide: 134 shrinks to 104, 148 to about 114.9, and 19 whole
// cells make 114.
INSTANTIATE_TEST_SUITE_P(
    Windows, KittyFit,
    ::testing::Values(WindowFit{"Cells10x20Window80x25ThreeTimes", 80, 25, 10, 20, 45, 21, 450,
                                420},
                      WindowFit{"Cells6x13Window80x24TwoTimes", 80, 24, 6, 13, 50, 21, 300, 273},
                      WindowFit{"Cells6x13Window20x8Reduced", 20, 8, 6, 13, 19, 8, 114, 104},
                      WindowFit{"CellSizeUnknownTaken8x16", 80, 25, 0, 0, 37, 17, 296, 272}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

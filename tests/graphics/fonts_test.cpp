// The stroked fonts made from the Hershey data: their metrics, and one character's strokes as
// the data gives them.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/ImageFormat.h"
#include "graphics/ImageReader.h"
#include "graphics/Images.h"
#include "graphics/Interface.h"

namespace {

struct Stroke {
  int op, x, y;
  bool operator==(const Stroke&) const = default;
};

std::vector<Stroke> StrokesOf(const graphics::FontView& font, char c) {
  std::vector<Stroke> strokes;
  auto bytes = font.StrokesOf(static_cast<std::uint8_t>(c));
  for (std::size_t k = 0; k < bytes.size(); k += graphics::format::kStrokeSize)
    strokes.push_back(
        {bytes[k], static_cast<std::int8_t>(bytes[k + 1]), static_cast<std::int8_t>(bytes[k + 2])});
  return strokes;
}

TEST(HersheyFonts, EachHasThePrintableCharactersAndTheCapitalHeight) {
  for (auto image : {graphics::images::kGothicFont, graphics::images::kSansSerifFont,
                     graphics::images::kTriplexFont}) {
    auto font = graphics::ReadFontImage(image);
    ASSERT_TRUE(font.has_value());
    SCOPED_TRACE(font->name);
    EXPECT_EQ(font->first, 32);
    EXPECT_EQ(font->count, 95);
    EXPECT_EQ(font->ascent, 21) << "capitals from y = -12 to the base line at 9";
    EXPECT_GT(font->descent, 0);
    EXPECT_EQ(font->divisor, 4) << "one unit a pixel at size 4";
    EXPECT_TRUE(StrokesOf(*font, ' ').empty());
    for (char c = '!'; c <= '~'; ++c) {
      EXPECT_FALSE(StrokesOf(*font, c).empty()) << c;
      EXPECT_GT(font->Advance(static_cast<std::uint8_t>(c)), 0) << c;
    }
  }
}

// futural.jhf's "A": "I[RFJ[ RRFZ[ RMTWT": margins I and [ (-9 and 9), then two strokes from
// the apex down and the bar; x counts from the left margin, y up from the base line (9).
TEST(HersheyFonts, SansSerifAIsTheDatasStrokes) {
  auto font = graphics::ReadFontImage(graphics::images::kSansSerifFont);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->Advance('A'), 18);
  const std::vector<Stroke> want = {{1, 9, 21}, {2, 1, 0}, {1, 9, 21},
                                    {2, 17, 0}, {1, 4, 7}, {2, 14, 7}};
  EXPECT_EQ(StrokesOf(*font, 'A'), want);
}

TEST(HersheyFonts, TheNamesGiveTheFontNumbers) {
  auto name = [](std::span<const std::uint8_t> image) {
    return std::string(graphics::format::ImageName(image));
  };
  EXPECT_EQ(name(graphics::images::kTriplexFont), "TRIPLEX");
  EXPECT_EQ(name(graphics::images::kSmallFont), "SMALL");
  EXPECT_EQ(name(graphics::images::kSansSerifFont), "SANSSERF");
  EXPECT_EQ(name(graphics::images::kGothicFont), "GOTHIC");
}

}  // namespace

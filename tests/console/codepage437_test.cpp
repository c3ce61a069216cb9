// Code page 437: the glyph of every byte the screen shows, and the byte a typed character is.
#include "console/CodePage437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

TEST(CodePage437, GlyphsAndTypedCharacters) {
  // Bytes 0 and 255 both look blank, yet 0 is the plain space U+0020 and 255 the no-break space
  // U+00A0.
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {{0, U' '},   {7, U'•'},   {10, U'◙'},  {24, U'↑'},      {27, U'←'},
               {65, U'A'},  {127, U'⌂'}, {130, U'é'}, {179, U'│'},     {193, U'┴'},
               {196, U'─'}, {201, U'╔'}, {225, U'ß'}, {255, U'\u00A0'}};
  for (const Case& c : cases) {
    // A failed expectation does not stop the loop, so the trace says which byte failed;
    // std::to_string prints it as a number.
    SCOPED_TRACE("byte " + std::to_string(c.byte));
    EXPECT_EQ(console::Cp437Glyph(c.byte), c.glyph);
    // The way back is checked from 128 up only; for the lower rows, such as 7 and its bullet, the
    // test asks for the glyph alone.
    if (c.byte >= 128) {
      EXPECT_EQ(console::Cp437FromUnicode(c.glyph), c.byte);
    }
  }
  EXPECT_EQ(console::Cp437FromUnicode(U'é'), 130);
  // Greek beta shares byte 225 with the sharp s. The glyph of 225 is the sharp s, so the round
  // trip above cannot cover this second character.
  EXPECT_EQ(console::Cp437FromUnicode(U'β'), 225);
  EXPECT_EQ(console::Cp437FromUnicode(U'€'), std::nullopt);
}

// The glyphs the screens draw with, by their names, are the code page's own.
struct NamedGlyph {
  const char* name;
  std::uint8_t byte;
  char32_t glyph;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside NamedGlyph; a
// failure then prints the name.
void PrintTo(const NamedGlyph& g, std::ostream* os) {
  *os << g.name;
}

class NamedGlyphs : public ::testing::TestWithParam<NamedGlyph> {};

TEST_P(NamedGlyphs, ShowAsTheirGlyph) {
  EXPECT_EQ(console::Cp437Glyph(GetParam().byte), GetParam().glyph);
}

// The lambda turns each name into part of the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Screens, NamedGlyphs,
    ::testing::Values(NamedGlyph{"UpArrow", console::kUpArrow, U'↑'},
                      NamedGlyph{"DownArrow", console::kDownArrow, U'↓'},
                      NamedGlyph{"RightArrow", console::kRightArrow, U'→'},
                      NamedGlyph{"LeftArrow", console::kLeftArrow, U'←'},
                      NamedGlyph{"LineVertical", console::kLineVertical, U'│'},
                      NamedGlyph{"LineUpAndHorizontal", console::kLineUpAndHorizontal, U'┴'},
                      NamedGlyph{"LineHorizontal", console::kLineHorizontal, U'─'},
                      NamedGlyph{"FrameVertical", console::kFrameVertical, U'║'},
                      NamedGlyph{"FrameTopRight", console::kFrameTopRight, U'╗'},
                      NamedGlyph{"FrameBottomRight", console::kFrameBottomRight, U'╝'},
                      NamedGlyph{"FrameBottomLeft", console::kFrameBottomLeft, U'╚'},
                      NamedGlyph{"FrameTopLeft", console::kFrameTopLeft, U'╔'},
                      NamedGlyph{"FrameHorizontal", console::kFrameHorizontal, U'═'}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

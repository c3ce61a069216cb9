// Code page 437: the glyph of every byte the screen shows, and the byte a typed character is.
#include "console/CodePage437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(CodePage437, GlyphsAndTypedCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {{0, U' '},   {7, U'•'},   {10, U'◙'},  {24, U'↑'},      {27, U'←'},
               {65, U'A'},  {127, U'⌂'}, {130, U'é'}, {179, U'│'},     {193, U'┴'},
               {196, U'─'}, {201, U'╔'}, {225, U'ß'}, {255, U'\u00A0'}};
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.byte));
    EXPECT_EQ(console::Cp437Glyph(c.byte), c.glyph);
    if (c.byte >= 128) {
      EXPECT_EQ(console::Cp437FromUnicode(c.glyph), c.byte);
    }
  }
  EXPECT_EQ(console::Cp437FromUnicode(U'é'), 130);
  EXPECT_EQ(console::Cp437FromUnicode(U'β'), 225);
  EXPECT_EQ(console::Cp437FromUnicode(U'€'), std::nullopt);
}

}  // namespace

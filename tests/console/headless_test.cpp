// The headless front end's screen dump, the form fixtures are kept in.
#include "console/headless/Headless.h"

#include <gtest/gtest.h>

#include "console/CodePage437.h"
#include "console/Console.h"

namespace {

TEST(Headless, DumpShowsGlyphsThenAttributes) {
  console::headless::InstallHeadless();
  console::StartConsole();
  console::TextAttr = 0x1F;
  for (std::uint8_t b : {201, 205, 187, 24, 7, 0}) console::WriteGlyph(b);
  std::string dump = console::headless::Dump();
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "╔═╗↑• " + std::string(74, ' '));
  std::size_t attributes = dump.find("--\n") + 3;
  EXPECT_EQ(dump.substr(attributes, 14), "1F1F1F1F1F1F07");
}

TEST(CodePage437, GlyphsAndTypedCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {{0, U' '},   {7, U'•'},   {10, U'◙'},  {24, U'↑'},      {27, U'←'},
               {65, U'A'},  {127, U'⌂'}, {130, U'é'}, {179, U'│'},     {193, U'┴'},
               {196, U'─'}, {201, U'╔'}, {225, U'ß'}, {255, U'\u00A0'}};
  for (const Case& c : cases) {
    EXPECT_EQ(console::Cp437Glyph(c.byte), c.glyph) << int(c.byte);
    if (c.byte >= 128) {
      EXPECT_EQ(console::Cp437FromUnicode(c.glyph), c.byte) << int(c.byte);
    }
  }
  EXPECT_EQ(console::Cp437FromUnicode(U'é'), 130);
  EXPECT_EQ(console::Cp437FromUnicode(U'β'), 225);
  EXPECT_EQ(console::Cp437FromUnicode(U'€'), std::nullopt);
}

}  // namespace

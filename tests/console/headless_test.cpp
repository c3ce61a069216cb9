// The headless front end's screen dump, the form fixtures are kept in.
#include "console/headless/Headless.h"

#include <gtest/gtest.h>

#include "console/Console.h"
#include "tests/support/HeadlessConsole.h"

namespace {

TEST(Headless, DumpShowsGlyphsThenAttributes) {
  testsupport::StartHeadlessConsole();
  console::TextAttr = 0x1F;
  for (std::uint8_t b : {201, 205, 187, 24, 7, 0}) console::WriteGlyph(b);
  std::string dump = console::headless::Dump();
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "╔═╗↑• " + std::string(74, ' '));
  std::size_t attributes = dump.find("--\n") + 3;
  EXPECT_EQ(dump.substr(attributes, 14), "1F1F1F1F1F1F07");
}

}  // namespace

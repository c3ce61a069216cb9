// The table of the sixteen PC colours: each fixed 256-colour index shows near its RGB.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/terminal/Colours.h"

namespace console::terminal {
namespace {

TEST(Colours, TheFixedIndicesShowThePcColours) {
  // The 6x6x6 cube's levels are 0, 95, 135, 175, 215, 255; greys 8 + 10n.
  auto cube = [](int index) {
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
      const int g = 8 + 10 * (index - 232);
      return (g << 16) | (g << 8) | g;
    }
    const int i = index - 16;
    return (levels[i / 36] << 16) | (levels[(i / 6) % 6] << 8) | levels[i % 6];
  };
  for (int pc = 0; pc < 16; ++pc) {
    const int want = static_cast<int>(kPcRgb[pc]);
    const int got = cube(kPcIndex256[pc]);
    for (int shift : {16, 8, 0}) {
      EXPECT_LE(std::abs(((want >> shift) & 0xFF) - ((got >> shift) & 0xFF)), 40)
          << "colour " << pc;
    }
  }
}

}  // namespace
}  // namespace console::terminal

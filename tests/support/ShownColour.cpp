/*
 * Maps a PC colour to the RGB the emulator should show, taking everything but true colour from the
 * emulator's own palette.
 */
#include "tests/support/ShownColour.h"

namespace testsupport {

std::uint32_t ShownColour(const VtScreen& vt, int pc, console::terminal::ColourMode colours) {
  using console::terminal::AnsiColour;
  using console::terminal::ColourMode;
  switch (colours) {
    case ColourMode::kTrueColour:
      return console::terminal::kPcRgb[pc];
    case ColourMode::kIndexed256:
      return vt.Palette(console::terminal::kPcIndex256[pc]);
    case ColourMode::kAnsi16:
      // Colour 12 becomes 8 + AnsiColour(4): the brightness bit bypasses the mapping.
      return vt.Palette((pc & 8) + AnsiColour(pc & 7));
    default:
      return vt.Palette(AnsiColour(pc & 7));
  }
}

}  // namespace testsupport

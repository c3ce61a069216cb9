/*
 * Turns a PC colour number into SGR parameter text, in the form the terminal's colour mode calls
 * for.
 */
#include "console/terminal/Colours.h"

namespace console::terminal {

std::string ColourParameter(int pc, bool background, ColourMode colours) {
  pc &= 15;
  std::string p;
  switch (colours) {
    case ColourMode::kTrueColour:
      p = background ? "48;2;" : "38;2;";
      p += std::to_string(RedOf(pc)) + ';' + std::to_string(GreenOf(pc)) + ';' +
           std::to_string(BlueOf(pc));
      break;
    case ColourMode::kIndexed256:
      p = background ? "48;5;" : "38;5;";
      p += std::to_string(kPcIndex256[static_cast<std::size_t>(pc)]);
      break;
    case ColourMode::kAnsi16:
      // The bright half has its own base numbers: 12 goes through AnsiColour(4) to 1, giving 91 as
      // foreground or 101 as background.
      if (pc >= 8) {
        p = std::to_string((background ? 100 : 90) + AnsiColour(pc - 8));
      } else {
        p = std::to_string((background ? 40 : 30) + AnsiColour(pc));
      }
      break;
    case ColourMode::kAnsi8:
    case ColourMode::kMonochrome:
      // Dropping bit 3 folds 12 onto 4, so both give 31 as foreground.
      p = std::to_string((background ? 40 : 30) + AnsiColour(pc & 7));
      break;
  }
  return p;
}

}  // namespace console::terminal

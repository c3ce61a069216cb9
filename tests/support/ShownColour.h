#pragma once
// The colour a terminal emulator shows for one of the sixteen PC colours, as the terminal front end
// sends it in each colour mode: the RGB itself in true colour, the emulator's palette entry of the
// fixed 256-colour index, of the bright or plain ANSI colour, or of the plain one alone.
#include <cstdint>

#include "console/terminal/Colours.h"
#include "tests/support/VtScreen.h"

namespace testsupport {

std::uint32_t ShownColour(const VtScreen& vt, int pc, console::terminal::ColourMode colours);

}  // namespace testsupport

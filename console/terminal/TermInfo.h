#pragma once
// What the terminfo database says of a terminal type (kept apart: terminfo's header defines
// macros with everyday names).
#include <string>

#include "console/terminal/Writer.h"

namespace console::terminal {

struct TermInfo {
  bool known = false;   // there is an entry for the terminal type
  int colours = -1;     // -1: no entry for the terminal type
  bool direct = false;  // the entry knows 24-bit colour (RGB or setrgbf)
  // The entry can move the cursor to a place (cup); an unknown type is taken as ANSI, which can.
  bool movesCursor = true;
  // The keypad's transmit mode on and off (smkx, rmkx); xterm's for an unknown type.
  std::string keypadOn = "\x1b[?1h\x1b=";
  std::string keypadOff = "\x1b[?1l\x1b>";
  // Erasing fills with the current background (bce); erase characters (ech), erase to the end
  // of the line (el) and repeat the last character (rep), each only when the entry has it in the
  // form the writer sends (CSI n X, CSI K, CSI n b).
  Abilities can;
};

TermInfo LookUpTerminal(const char* term);

}  // namespace console::terminal

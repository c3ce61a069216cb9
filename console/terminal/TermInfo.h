#pragma once
// What the terminfo database says of a terminal type (kept apart: terminfo's header defines
// macros with everyday names).
namespace console::terminal {

struct TermInfoColours {
  int colours = -1;     // -1: no entry for the terminal type
  bool direct = false;  // the entry knows 24-bit colour (RGB or setrgbf)
};

TermInfoColours LookUpColours(const char* term);

}  // namespace console::terminal

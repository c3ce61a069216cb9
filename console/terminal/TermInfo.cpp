#include "console/terminal/TermInfo.h"

#include <curses.h>
#include <term.h>

namespace console::terminal {

TermInfoColours LookUpColours(const char* term) {
  TermInfoColours out;
  if (term == nullptr || *term == '\0') return out;
  int error = 0;
  // An output descriptor that is no terminal: terminfo then only reads the entry.
  if (setupterm(const_cast<char*>(term), -1, &error) != OK) return out;
  out.colours = tigetnum(const_cast<char*>("colors"));
  if (out.colours < 0) out.colours = 0;
  const int rgb = tigetflag(const_cast<char*>("RGB"));
  const char* setrgbf = tigetstr(const_cast<char*>("setrgbf"));
  out.direct = rgb > 0 || (setrgbf != nullptr && setrgbf != reinterpret_cast<char*>(-1));
  del_curterm(cur_term);
  return out;
}

std::optional<std::string> LookUpString(const char* term, const char* capability) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int error = 0;
  if (setupterm(const_cast<char*>(term), -1, &error) != OK) return std::nullopt;
  const char* value = tigetstr(const_cast<char*>(capability));
  std::optional<std::string> out;
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out = std::string(value);
  del_curterm(cur_term);
  return out;
}

TerminalKeys LookUpTerminalKeys(const char* term) {
  TerminalKeys keys;
  keys.csiPIsDelete = LookUpString(term, "kdch1") == std::string("\x1b[P");
  return keys;
}

}  // namespace console::terminal

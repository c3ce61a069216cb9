#include "console/terminal/TermInfo.h"

#include <curses.h>
#include <term.h>

#include <string_view>

namespace console::terminal {
namespace {

// A string capability without its padding ($<5>), empty when the entry has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out = value;
  for (std::size_t at = out.find("$<"); at != std::string::npos; at = out.find("$<", at)) {
    const std::size_t end = out.find('>', at);
    if (end == std::string::npos) break;
    out.erase(at, end + 1 - at);
  }
  return out;
}

}  // namespace

TermInfo LookUpTerminal(const char* term) {
  TermInfo out;
  if (term == nullptr || *term == '\0') return out;
  // A dumb terminal prints what it is sent, in a line, even without its entry.
  if (std::string_view(term) == "dumb") out.movesCursor = false;
  int error = 0;
  // An output descriptor that is no terminal: terminfo then only reads the entry.
  if (setupterm(const_cast<char*>(term), -1, &error) != OK) return out;
  out.known = true;
  out.colours = tigetnum(const_cast<char*>("colors"));
  if (out.colours < 0) out.colours = 0;
  const int rgb = tigetflag(const_cast<char*>("RGB"));
  out.direct = rgb > 0 || !Capability("setrgbf").empty();
  out.movesCursor = !Capability("cup").empty();
  out.keypadOn = Capability("smkx");
  out.keypadOff = Capability("rmkx");
  out.can.eraseInColour = tigetflag(const_cast<char*>("bce")) > 0;
  out.can.eraseCharacters = Capability("ech") == "\x1b[%p1%dX";
  out.can.eraseLine = Capability("el") == "\x1b[K";
  out.can.repeat = Capability("rep") == "%p1%c\x1b[%p2%{1}%-%db";
  del_curterm(cur_term);
  return out;
}

}  // namespace console::terminal

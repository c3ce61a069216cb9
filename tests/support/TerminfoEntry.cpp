#include "tests/support/TerminfoEntry.h"

// terminfo's header defines macros with everyday names: it is included here alone.
#include <curses.h>
#include <term.h>

namespace testsupport {

std::optional<std::string> TerminfoString(const char* term, const char* capability) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int error = 0;
  if (setupterm(const_cast<char*>(term), -1, &error) != OK) return std::nullopt;
  const char* value = tigetstr(const_cast<char*>(capability));
  std::optional<std::string> out;
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out = std::string(value);
  del_curterm(cur_term);
  return out;
}

}  // namespace testsupport

#pragma once
// The form every control sequence and every answer of the terminal is parsed into, once.
#include <cstddef>
#include <string>
#include <vector>

namespace console::terminal {

// A control sequence as the decoder parsed it: CSI or SS3 (ESC, the introducer, a leader, the
// parameters, intermediates, the final byte) or a string (ESC, the introducer, its text, BEL or
// ESC backslash). An answer is parsed here once and taken from this form.
struct Sequence {
  char introducer = '[';  // '[' CSI, 'O' SS3, or a string's first byte (] P _ ^ X)
  char leader = 0;
  std::vector<int> params;  // a missing parameter is 0; sub-parameters after ':' are ignored
  std::string intermediates;
  char final = 0;
  std::string text;  // a string's text

  int Param(std::size_t k, int absent) const {
    return k < params.size() && params[k] != 0 ? params[k] : absent;
  }
  bool operator==(const Sequence&) const = default;
};

}  // namespace console::terminal

#pragma once
// What the key decoder makes of the terminal's bytes: a key, a break, or one of the terminal's
// answers.
#include <string>

#include "console/terminal/Sequence.h"

namespace console::terminal {

struct KeyEvent {
  enum Kind { kKey, kBreak, kReply };
  Kind kind;
  // kKey: the key bytes (one byte, or 0 and the scan code); kReply: the whole sequence.
  std::string bytes;
  Sequence answer;  // kReply: the sequence parsed

  bool operator==(const KeyEvent&) const = default;
};

}  // namespace console::terminal

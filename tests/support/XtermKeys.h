#pragma once
// The keys the end-to-end tests type, as xterm (the sessions' terminal) sends them.
#include <string>

namespace testsupport::xterm {

inline const std::string kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C", kLeft = "\x1b[D";
inline const std::string kF1 = "\x1bOP", kF2 = "\x1bOQ", kF3 = "\x1bOR";
inline const std::string kHome = "\x1b[H";

}  // namespace testsupport::xterm

#pragma once
// The terminal as a program must leave it, checked after the program's end in a pseudo-terminal:
// the one check of the give-back that the end-to-end tests share.
#include <string_view>

#include "tests/support/Pty.h"

namespace testsupport {

// The terminal as the shell had it, `shellScreen` being what the shell showed before the program
// (the session's `before` bytes, lines ended by CR LF): the main screen with the shell's lines,
// the cursor shown and where the shell left it, the default colours, autowrap on, the pen reset,
// and the terminal's modes those of a fresh pseudo-terminal, which the program found.
void ExpectGivenBack(PtySession& s, std::string_view shellScreen);

}  // namespace testsupport

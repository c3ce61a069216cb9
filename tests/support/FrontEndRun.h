#pragma once
// Runs of the front end's own test program (tests/e2e/FrontEndProgram.cpp) in a pseudo-terminal:
// waiting until it is ready, the probe's time it reports, the terminal's modes, the shell's
// screen it starts under.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "tests/support/Pty.h"

namespace testsupport {

// What a shell showed before the program started: a command and the next prompt.
inline constexpr char kShellScreen[] = "$ previous command\r\n$ ";

// Waits until the program is ready for keys (it writes READY on row 1).
inline void StartFrontEndProgram(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "READY"); })) << s.Screen().Row(1);
}

// How long the probe took, as the program shows it on row 3 ("ms=...").
inline int ProbeMs(PtySession& s) {
  const std::string row = s.Screen().Row(3);
  return std::stoi(row.substr(row.find("ms=") + 3));
}

// The terminal is in its cooked modes: canonical input and echo.
inline bool Cooked(PtySession& s) {
  termios modes{};
  return s.TerminalModes(modes) && (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

}  // namespace testsupport

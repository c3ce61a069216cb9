#pragma once
// dataentry's screens as the end-to-end tests wait for them in a pseudo-terminal.
#include <string>

#include "console/ScreenMemory.h"
#include "tests/support/Pty.h"

namespace testsupport {

// The main screen has shown once the date bar and the bottom frame row are there.
inline bool MainScreenShown(PtySession& s, int originColumn = 1, int originRow = 1) {
  const auto& vt = s.Screen();
  return vt.AltScreen() && vt.Cell(originColumn, originRow + console::kRows - 1).ch == U'\u255A' &&
         vt.Text(originColumn, originRow, console::kColumns).find("QEL") != std::string::npos;
}

// The month grid stands: its first month's name in its cell.
inline bool MonthGridShown(PtySession& s) {
  return s.Screen().Text(34, 5, 3) == "Jan";
}

// The month's sheet stands: its last line's number on the bottom row of the window.
inline bool SheetShown(PtySession& s) {
  return s.Screen().Text(2, 24, 3) == "12[";
}

}  // namespace testsupport

/*
 * Lists the headless screen's rows that differ from an untouched one, each as its number, a colon
 * and its text.
 */
#include "tests/support/SetupRun.h"

#include "console/ScreenMemory.h"

namespace testsupport {

std::string WrittenRows() {
  std::string rows;
  for (int row = 1; row <= console::kRows; ++row) {
    bool blank = true;
    for (int column = 1; column <= console::kColumns; ++column)
      if (console::headless::CharAt(column, row) != ' ' ||
          console::headless::AttrAt(column, row) != 7)
        blank = false;
    if (!blank)
      rows +=
          std::to_string(row) + ": " + console::headless::TextAt(1, row, console::kColumns) + "\n";
  }
  return rows;
}

}  // namespace testsupport

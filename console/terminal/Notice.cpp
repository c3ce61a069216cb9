#include "console/terminal/Notice.h"

namespace console::terminal {

std::string SizeNotice(int neededColumns, int neededRows, int columns, int rows,
                       std::string_view leave) {
  std::string notice = "\x1b[0m\x1b[2J\x1b[H";
  notice += "QEL needs a terminal\r\nof " + std::to_string(neededColumns) + " x " +
            std::to_string(neededRows) + " or more;\r\nthis one is " + std::to_string(columns) +
            " x " + std::to_string(rows) + ".";
  if (!leave.empty()) {
    notice += "\r\n";
    notice += leave;
  }
  return notice;
}

}  // namespace console::terminal

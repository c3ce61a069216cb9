#include "tests/support/GivenBack.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {
namespace {

// The modes of a fresh pseudo-terminal: what the program found and must leave.
termios FreshModes() {
  int master = -1, slave = -1;
  termios modes{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &modes);
    close(master);
    close(slave);
  }
  return modes;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at; (at = text.find("\r\n")) != std::string_view::npos;
       text.remove_prefix(at + 2))
    lines.emplace_back(text.substr(0, at));
  lines.emplace_back(text);
  return lines;
}

}  // namespace

void ExpectGivenBack(PtySession& s, std::string_view shellScreen) {
  VtScreen& vt = s.Screen();
  EXPECT_FALSE(vt.AltScreen());
  EXPECT_TRUE(vt.CursorVisible());
  const std::vector<std::string> lines = Lines(shellScreen);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(vt.Text(1, row, static_cast<int>(lines[i].size())), lines[i]) << "row " << row;
  }
  EXPECT_EQ(vt.CursorRow(), static_cast<int>(lines.size()));
  EXPECT_EQ(vt.CursorColumn(), static_cast<int>(lines.back().size()) + 1);
  const auto cell = vt.Cell(1, 1);
  EXPECT_TRUE(cell.fgDefault && cell.bgDefault && !cell.blink);
  termios now{};
  ASSERT_TRUE(s.TerminalModes(now));
  const termios fresh = FreshModes();
  EXPECT_EQ(now.c_lflag, fresh.c_lflag);
  EXPECT_EQ(now.c_iflag, fresh.c_iflag);
  EXPECT_EQ(now.c_oflag, fresh.c_oflag);
  EXPECT_EQ(now.c_cflag, fresh.c_cflag);
  // Autowrap is on again: a long line goes on in the next row. The pen is reset: the shell's
  // next text comes in its default colours.
  const int row = vt.CursorRow() + 2;
  ASSERT_LE(row, vt.Rows()) << "room below the shell's lines for the shell's next text";
  vt.Feed("\r\n" + std::string(static_cast<std::size_t>(vt.Columns()) + 5, 'w'));
  EXPECT_EQ(vt.Text(1, row, 5), "wwwww");
  vt.Feed("x");
  EXPECT_TRUE(vt.Cell(6, row).fgDefault);
}

}  // namespace testsupport

// Both programs on terminals whose erase does not fill in the current background (xterm.js
// leaving its theme's colour, GNU screen its default colours): every cell shows in its own
// colours all the same, as on an ordinary terminal.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/VtScreen.h"
#include "tests/support/XtermKeys.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::kSetup;
using testsupport::PtySession;
using testsupport::ScreenHas;
using testsupport::xterm::kF1;

// The program's bytes as a terminal shows them whose "erase display" leaves its own background
// (a light theme's white): xterm.js with scrollOnEraseInDisplay, as the code editors run it,
// pushes the screen into its history and leaves the blank rows as they were.
std::string WithEraseLeavingTheTheme(std::string bytes) {
  const std::string erase = "\x1b[2J";
  const std::string themed =
      "\x1b"
      "7\x1b[0;48;2;255;255;255m\x1b[2J\x1b"
      "8";
  for (std::size_t at = bytes.find(erase); at != std::string::npos;
       at = bytes.find(erase, at + themed.size())) {
    bytes.replace(at, erase.size(), themed);
  }
  return bytes;
}

// dataentry's screen on such a terminal is the screen an ordinary terminal shows, cell by cell.
TEST(ScrollOnErase, DataentryShowsEveryCellInItsOwnColours) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()).Sized(80, 24));
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "Jan       Feb"); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  testsupport::VtScreen vt(80, 24);
  vt.Feed(WithEraseLeavingTheTheme(s.Output()));
  int differ = 0;
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto a = vt.Cell(column, row), b = s.Screen().Cell(column, row);
      if (a.ch != b.ch || a.bg != b.bg || a.bgDefault != b.bgDefault || a.fg != b.fg) ++differ;
    }
  }
  EXPECT_EQ(differ, 0);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// On such a terminal setup paints its black into every cell itself.
TEST(ScrollOnErase, SetupPaintsEveryCellOfTheWindowBlack) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path()).Sized(120, 30);
  options.answerQueries = false;  // a terminal with sixel and cells of 10 x 20 pixels
  PtySession s(kSetup, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[c") != std::string::npos; }, 3000));
  s.Send("\x1b[6;20;10t\x1b[?62;4;22c");
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1bP") != std::string::npos; }));
  s.WaitQuiet(100);
  const std::string bytes = WithEraseLeavingTheTheme(s.Output());
  // The sixel image itself is not shown by the emulator: every cell is what was painted.
  testsupport::VtScreen vt(120, 30);
  vt.Feed(bytes);
  int themedCells = 0;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 120; ++column) {
      const auto cell = vt.Cell(column, row);
      if (cell.bgDefault || cell.bg != 0x000000) ++themedCells;
    }
  }
  EXPECT_EQ(themedCells, 0);
  s.Send("1");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// The program's bytes as GNU screen at its defaults shows them: erasing (the display, a line, a
// count of characters) fills in the default colours, not the current background.
std::string WithEraseInDefaultColours(const std::string& bytes) {
  static const std::regex erase("\x1b\\[[0-9]*[JKX]");
  return std::regex_replace(bytes, erase,
                            "\x1b"
                            "7\x1b[0m$&\x1b"
                            "8");
}

// The cells of such a terminal that differ from an ordinary terminal's (character, colours).
int CellsDifferingWithoutBce(PtySession& s, int columns, int rows) {
  testsupport::VtScreen vt(columns, rows);
  vt.Feed(WithEraseInDefaultColours(s.Output()));
  int differ = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const auto a = vt.Cell(column, row), b = s.Screen().Cell(column, row);
      if (a.ch != b.ch || a.bg != b.bg || a.bgDefault != b.bgDefault || a.fg != b.fg) ++differ;
    }
  }
  return differ;
}

// Inside GNU screen with TERM naming the terminal outside (`term xterm-256color` in .screenrc),
// whose entry erases in colour: screen does not, so nothing is erased in colour.
PtySession::Options InScreenUnderTheOuterEntry(const testsupport::TempDir& dir) {
  return InDirectory(dir.Path()).Term("xterm-256color").Env("STY", "4242.pts-1.qel");
}

TEST(ScreenWithoutBce, DataentryShowsEveryCellInItsOwnColours) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InScreenUnderTheOuterEntry(dir));
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "Jan       Feb"); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0) << "the month grid";
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "12["); }));
  s.Send(kF1);
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "Press SPACEBAR...."); }));
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0) << "the sheet and the help page";
  s.Send(" ");
  ASSERT_TRUE(s.WaitFor([&] { return !ScreenHas(s, "Press SPACEBAR...."); }));
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0) << "the help page closed";
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
}

TEST(ScreenWithoutBce, SetupShowsEveryCellInItsOwnColours) {
  testsupport::TempDir dir;
  PtySession s(kSetup, InScreenUnderTheOuterEntry(dir));
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "Select by number..."); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0);
  s.Send("3");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "3");
}

}  // namespace

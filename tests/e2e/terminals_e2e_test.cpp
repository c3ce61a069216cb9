// Both programs on the terminals people use, in a pseudo-terminal read through a terminal
// emulator: terminals a few rows short, where rows of the screen that show nothing are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kDataentry;
using testsupport::kSetup;
using testsupport::PtySession;

// xterm's keys.
const std::string kRight = "\x1b[C", kUp = "\x1b[A";
const std::string kF1 = "\x1bOP", kF2 = "\x1bOQ";

PtySession::Options Sized(const testsupport::TempDir& dir, int columns, int rows) {
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.columns = columns;
  o.rows = rows;
  return o;
}

// A row's characters and colours, for comparing rows of two terminals.
std::string Look(PtySession& s, int row) {
  std::string look = s.Screen().Row(row) + "\n";
  for (int column = 1; column <= 80; ++column) {
    const auto cell = s.Screen().Cell(column, row);
    // A blank shows only its background.
    look += (cell.ch == U' ' ? std::string("-") : std::to_string(cell.fg)) + "/" +
            std::to_string(cell.bg) + " ";
  }
  return look;
}

// The same program with the same keys on a terminal of 80 x 25 and one a few rows shorter.
class TwoSizes {
 public:
  TwoSizes(const std::string& program, int shortRows)
      : shortRows_(shortRows),
        full_(program, Sized(fullDir_, 80, 25)),
        short_(program, Sized(shortDir_, 80, shortRows)) {}

  void Send(const std::string& keys) {
    full_.Send(keys);
    short_.Send(keys);
  }
  // Waits until both show what the condition asks for, then until both are quiet.
  bool WaitFor(const std::function<bool(PtySession&)>& shown) {
    const bool both = full_.WaitFor([&] { return shown(full_); }) &&
                      short_.WaitFor([&] { return shown(short_); });
    full_.WaitQuiet(50);
    short_.WaitQuiet(50);
    return both;
  }

  // The rows of the 80 x 25 screen the short terminal leaves out, as "2 25": every other row
  // shown in its order with the same characters and colours, and the cursor on the same cell.
  // Empty when there are no such rows, or when one of them shows anything but blanks and lines.
  std::string LeftOut() {
    std::vector<int> out;
    return Find(out, 1) ? Names(out) : "";
  }

  PtySession& Full() { return full_; }
  PtySession& Short() { return short_; }
  testsupport::TempDir& FullDir() { return fullDir_; }
  testsupport::TempDir& ShortDir() { return shortDir_; }

 private:
  static std::string Names(const std::vector<int>& rows) {
    std::string names;
    for (int row : rows) {
      if (!names.empty()) names += ' ';
      names += std::to_string(row);
    }
    return names;
  }
  // Blanks and the box-drawing characters only.
  bool ShowsNothing(int row) {
    for (int column = 1; column <= 80; ++column) {
      const char32_t ch = full_.Screen().Cell(column, row).ch;
      if (ch != U' ' && (ch < 0x2500 || ch > 0x257F)) return false;
    }
    return true;
  }
  bool Explains(const std::vector<int>& out) {
    auto shownAt = [&](int row) {  // the short terminal's row of a screen row
      int above = 0;
      for (int r : out) above += r < row ? 1 : 0;
      return row - above;
    };
    for (int row = 1; row <= 25; ++row) {
      if (std::find(out.begin(), out.end(), row) != out.end()) continue;
      if (Look(short_, shownAt(row)) != Look(full_, row)) return false;
    }
    const int cursorRow = full_.Screen().CursorRow();
    return std::find(out.begin(), out.end(), cursorRow) == out.end() &&
           short_.Screen().CursorColumn() == full_.Screen().CursorColumn() &&
           short_.Screen().CursorRow() == shownAt(cursorRow);
  }
  bool Find(std::vector<int>& out, int from) {
    if (static_cast<int>(out.size()) == 25 - shortRows_) {
      if (!Explains(out)) return false;
      for (int row : out) {
        if (!ShowsNothing(row)) return false;
      }
      return true;
    }
    for (int row = from; row <= 25; ++row) {
      out.push_back(row);
      if (Find(out, row + 1)) return true;
      out.pop_back();
    }
    return false;
  }

  int shortRows_;
  testsupport::TempDir fullDir_, shortDir_;
  PtySession full_, short_;
};

bool Blanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// Whether some row of the screen shows the text (it stands on a row of its own number only on
// the terminal that shows every row).
std::function<bool(PtySession&)> Showing(const std::string& text) {
  return [text](PtySession& s) {
    for (int row = 1; row <= s.Screen().Rows(); ++row) {
      if (s.Screen().Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  };
}
std::function<bool(PtySession&)> NotShowing(const std::string& text) {
  return [text](PtySession& s) { return !Showing(text)(s); };
}

// A terminal a few rows short: 80 x 24, most terminals' size; 80 x 23, tmux's pane in it at its
// defaults; 80 x 22, the fewest rows. Where the frame's edges are enough, they are what is left
// out on every screen, so the screen does not move as pop-ups open and close.
struct ShortTerminal {
  const char* name;
  int rows;
  const char* everywhere;  // the rows left out on every screen; empty: they vary
};

void PrintTo(const ShortTerminal& c, std::ostream* out) {
  *out << c.name;
}

class ShortTerminals : public ::testing::TestWithParam<ShortTerminal> {};

TEST_P(ShortTerminals, DataentryFromTheMonthGridToTheSavedFileShowsEveryRowItWrites) {
  const ShortTerminal& t = GetParam();
  TwoSizes run(kDataentry, t.rows);
  auto expectLeftOut = [&](const char* where) {
    const std::string out = run.LeftOut();
    EXPECT_NE(out, "") << where;
    if (*t.everywhere != 0) {
      EXPECT_EQ(out, t.everywhere) << where;
    }
  };
  ASSERT_TRUE(run.WaitFor(Showing("Jan       Feb")));
  expectLeftOut("the month grid");

  run.Send(kF1);
  ASSERT_TRUE(run.WaitFor(Showing("Moving Up/Down List")));
  expectLeftOut("the month grid's help");
  run.Send(" ");
  ASSERT_TRUE(run.WaitFor(NotShowing("Moving Up/Down List")));
  expectLeftOut("the month grid again");

  // March: the sheet's twelve lines stand on rows 13 to 24.
  run.Send(kRight);
  run.Send(kRight);
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor(Showing("12[")));
  expectLeftOut("the sheet");

  run.Send("Notes for march, 3.");
  ASSERT_TRUE(run.WaitFor(Showing(" 1[NOTES FOR MARCH, 3.")));
  expectLeftOut("typing");

  // The editor's help page reaches row 23.
  run.Send(kF1);
  ASSERT_TRUE(run.WaitFor(Showing("Press SPACEBAR....")));
  expectLeftOut("the editor's help");
  run.Send(" ");
  ASSERT_TRUE(run.WaitFor(NotShowing("Press SPACEBAR....")));
  expectLeftOut("the sheet again");

  // The file manager, and the save with its note.
  run.Send(kF2);
  ASSERT_TRUE(run.WaitFor(Showing("FILE MANAGER")));
  expectLeftOut("the file manager");
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor(Showing(" SAVED")));
  expectLeftOut("the saved note");
  EXPECT_EQ(run.ShortDir().Read("QELMar.DAT"), run.FullDir().Read("QELMar.DAT"));
  EXPECT_EQ(run.ShortDir().Read("QELMar.DAT").substr(0, 19), "NOTES FOR MARCH, 3.");

  // Quit: the end screen, blank, with the cursor at the top-left.
  ASSERT_TRUE(run.WaitFor(NotShowing(" SAVED")));
  run.Send(kF2);
  ASSERT_TRUE(run.WaitFor(Showing("FILE MANAGER")));
  run.Send(kUp);
  run.Send("\r");
  EXPECT_EQ(run.Full().WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(run.Short().WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(run.ShortDir().List(), "QELMar.DAT");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortTerminals,
                         ::testing::Values(ShortTerminal{"Rows24", 24, "25"},
                                           ShortTerminal{"TmuxPaneRows23", 23, "2 25"},
                                           ShortTerminal{"FewestRows22", 22, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  PtySession s(kDataentry, Sized(dir, 80, 24));
  ASSERT_TRUE(s.WaitFor([&] { return Showing("Jan       Feb")(s); })) << s.Screen().Row(1);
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
  auto options = Sized(dir, 120, 30);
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
  PtySession::Options o = Sized(dir, 80, 25);
  o.environment["TERM"] = "xterm-256color";
  o.environment["STY"] = "4242.pts-1.qel";
  return o;
}

TEST(ScreenWithoutBce, DataentryShowsEveryCellInItsOwnColours) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InScreenUnderTheOuterEntry(dir));
  ASSERT_TRUE(s.WaitFor([&] { return Showing("Jan       Feb")(s); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0) << "the month grid";
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return Showing("12[")(s); }));
  s.Send(kF1);
  ASSERT_TRUE(s.WaitFor([&] { return Showing("Press SPACEBAR....")(s); }));
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0) << "the sheet and the help page";
  s.Send(" ");
  ASSERT_TRUE(s.WaitFor([&] { return NotShowing("Press SPACEBAR....")(s); }));
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0) << "the help page closed";
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
}

TEST(ScreenWithoutBce, SetupShowsEveryCellInItsOwnColours) {
  testsupport::TempDir dir;
  PtySession s(kSetup, InScreenUnderTheOuterEntry(dir));
  ASSERT_TRUE(s.WaitFor([&] { return Showing("Select by number...")(s); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_EQ(CellsDifferingWithoutBce(s, 80, 25), 0);
  s.Send("3");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "3");
}

TEST(Terminal80x24, SetupAsksItsQuestionAndTakesTheAnswer) {
  testsupport::TempDir dir;
  PtySession s(kSetup, Sized(dir, 80, 24));
  ASSERT_TRUE(s.WaitFor([&] {
    for (int row = 1; row <= 24; ++row) {
      if (s.Screen().Row(row).find("Select by number...") != std::string::npos) return true;
    }
    return false;
  })) << s.Screen().Row(1);
  s.Send("2");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "2");
}

TEST(Terminal80x24, AResizeToTwoRowsShortLeavesOutTheFramesEdgesAndBackShowsThemAgain) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, Sized(dir, 80, 25));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  s.WaitQuiet(50);
  const std::string top = s.Screen().Row(2), third = s.Screen().Row(3);
  const std::string inside = s.Screen().Row(24), bottom = s.Screen().Row(25);
  s.Resize(80, 23);
  // The rows under the frame's top edge move up a row, those over its bottom edge two.
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(2) == third; })) << s.Screen().Row(2);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(23) == inside; })) << s.Screen().Row(23);
  EXPECT_EQ(s.Screen().Text(34, 4, 3), "Jan");
  EXPECT_EQ(s.Screen().CursorRow(), 10);
  EXPECT_EQ(s.Screen().CursorColumn(), 73);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(25) == bottom; })) << s.Screen().Row(25);
  EXPECT_EQ(s.Screen().Row(2), top);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Terminal80x24, OneRowBelowTheFewestShowsTheNoticeWithItsWayOut) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, Sized(dir, 80, 21));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("80 x 21") != std::string::npos; }))
      << s.Screen().Row(1);
  EXPECT_EQ(s.Screen().Text(1, 2, 19), "of 80 x 22 or more;");
  EXPECT_EQ(s.Screen().Text(1, 4, 14), "Ctrl-C leaves.");
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
}

// The modes dataentry changes, each as the terminal reports it (or not) before, and the state
// it is in after the program has ended.
struct ModeCase {
  const char* name;
  std::string report;  // what the terminal answers to the questions; empty: nothing
  // For each mode, the bytes that set and reset it, and which of them must come last in the
  // output ("" when the mode must never be touched).
  std::string set, reset, last;
};

class ModesGivenBack : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModesGivenBack, AsTheTerminalReportedThem) {
  const ModeCase& c = GetParam();
  testsupport::TempDir dir;
  auto options = Sized(dir, 80, 25);
  options.answerQueries = false;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[?66$p") != std::string::npos; }));
  const std::size_t asked = s.Output().find("\x1b[?1036$p");
  ASSERT_NE(asked, std::string::npos);
  // The questions come before any mode is changed.
  EXPECT_LT(asked, s.Output().find("\x1b[?7l"));
  if (!c.report.empty()) s.Send(c.report);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  s.WaitQuiet(50);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  const std::string& out = s.Output();
  const std::size_t set = out.rfind(c.set), reset = out.rfind(c.reset);
  if (c.last.empty()) {
    EXPECT_EQ(set, std::string::npos) << "never set";
    EXPECT_EQ(reset, std::string::npos) << "never reset";
  } else if (c.last == c.set) {
    ASSERT_NE(set, std::string::npos);
    EXPECT_TRUE(reset == std::string::npos || reset < set) << "set last";
  } else {
    ASSERT_NE(reset, std::string::npos);
    EXPECT_TRUE(set == std::string::npos || set < reset) << "reset last";
  }
  EXPECT_FALSE(s.Screen().AltScreen());
}

const std::string kAltSet = "\x1b[?1036h", kAltReset = "\x1b[?1036l";
const std::string kWrapSet = "\x1b[?7h", kWrapReset = "\x1b[?7l";
const std::string kCursorSet = "\x1b[?25h", kCursorReset = "\x1b[?25l";
const std::string kAppCursorSet = "\x1b[?1h", kAppCursorReset = "\x1b[?1l";
const std::string kAppKeypadSet = "\x1b=", kAppKeypadReset = "\x1b>";

INSTANTIATE_TEST_SUITE_P(
    Reports, ModesGivenBack,
    ::testing::Values(
        ModeCase{"altSendsEscapeReportedSetIsNeverTouched", "\x1b[?1036;1$y", kAltSet, kAltReset,
                 ""},
        ModeCase{"altSendsEscapeReportedResetIsSetAndResetAgain", "\x1b[?1036;2$y", kAltSet,
                 kAltReset, kAltReset},
        ModeCase{"altSendsEscapeNotReportedIsNeverTouched", "", kAltSet, kAltReset, ""},
        ModeCase{"altSendsEscapeUnknownToTheTerminalIsNeverTouched", "\x1b[?1036;0$y", kAltSet,
                 kAltReset, ""},
        ModeCase{"autowrapReportedSet", "\x1b[?7;1$y", kWrapSet, kWrapReset, kWrapSet},
        ModeCase{"autowrapReportedReset", "\x1b[?7;2$y", kWrapSet, kWrapReset, kWrapReset},
        ModeCase{"autowrapNotReportedIsOn", "", kWrapSet, kWrapReset, kWrapSet},
        ModeCase{"cursorReportedShown", "\x1b[?25;1$y", kCursorSet, kCursorReset, kCursorSet},
        ModeCase{"cursorReportedHidden", "\x1b[?25;2$y", kCursorSet, kCursorReset, kCursorReset},
        ModeCase{"cursorNotReportedIsShown", "", kCursorSet, kCursorReset, kCursorSet},
        ModeCase{"cursorKeysReportedApplication", "\x1b[?1;1$y", kAppCursorSet, kAppCursorReset,
                 kAppCursorSet},
        ModeCase{"cursorKeysReportedNormal", "\x1b[?1;2$y", kAppCursorSet, kAppCursorReset,
                 kAppCursorReset},
        ModeCase{"cursorKeysNotReportedAreNormal", "", kAppCursorSet, kAppCursorReset,
                 kAppCursorReset},
        ModeCase{"keypadReportedApplication", "\x1b[?66;1$y", kAppKeypadSet, kAppKeypadReset,
                 kAppKeypadSet},
        ModeCase{"keypadReportedNumeric", "\x1b[?66;2$y", kAppKeypadSet, kAppKeypadReset,
                 kAppKeypadReset},
        ModeCase{"keypadNotReportedIsNumeric", "", kAppKeypadSet, kAppKeypadReset,
                 kAppKeypadReset}),
    [](const auto& info) { return std::string(info.param.name); });

// The keypad is in transmit mode while the program runs, so that st's Delete is ESC [ 3 ~.
TEST(Keypad, InTransmitModeWhileTheProgramRuns) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, Sized(dir, 80, 25));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  // The cursor keys' mode of xterm's transmit string, without its keypad application mode.
  const std::size_t on = s.Output().find("\x1b[?1h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_LT(on, s.Output().find("Jan"));
  EXPECT_EQ(s.Output().find("\x1b="), std::string::npos);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_GT(s.Output().rfind("\x1b[?1l\x1b>"), on);
}

// On a terminal without colours every highlight shows, in reverse video.
TEST(Monochrome, EveryHighlightShowsInReverseVideo) {
  for (const char* term : {"vt100", "vt220"}) {
    testsupport::TempDir dir;
    auto options = Sized(dir, 80, 25);
    options.environment["TERM"] = term;
    options.environment["COLORTERM"] = "";
    PtySession s(kDataentry, options);
    // The grid cell of column c, row r starts at screen (10c + 24, 2r + 3).
    auto highlighted = [&](int c, int r) {
      const auto& vt = s.Screen();
      for (int i = 0; i < 3; ++i) {
        if (!vt.Cell(10 * c + 24 + i, 2 * r + 3).reverse) return false;
      }
      return true;
    };
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; })) << term;
    s.WaitQuiet(50);
    EXPECT_TRUE(highlighted(1, 1)) << term;
    EXPECT_FALSE(highlighted(2, 1)) << term;
    EXPECT_FALSE(s.Screen().Cell(40, 3).reverse) << "white on black is plain";
    EXPECT_TRUE(s.Screen().Cell(10, 4).reverse) << "the red title panel";
    EXPECT_TRUE(s.Screen().Cell(10, 4).bold) << "its white text is bright";
    EXPECT_TRUE(s.Screen().Cell(40, 20).reverse) << "the blue sheet area";
    s.Send(kRight);
    ASSERT_TRUE(s.WaitFor([&] { return highlighted(2, 1); })) << term;
    EXPECT_FALSE(highlighted(1, 1)) << term;
    // The file manager's choice.
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 24, 3) == "12["; })) << term;
    s.Send(kF2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; })) << term;
    s.WaitQuiet(50);
    int reversedRows = 0;
    for (int row = 10; row <= 20; ++row) {
      if (s.Screen().Cell(35, row).reverse && s.Screen().Text(33, row, 10) != "          ") {
        ++reversedRows;
      }
    }
    EXPECT_EQ(reversedRows, 1) << "one choice stands out";
    s.Send("\x03");
    EXPECT_EQ(s.WaitExit(), (Exit{255, 0})) << term;
  }
}

// What a terminal without an alternate screen (GNU screen with altscreen off, mosh) shows after
// the program: everything it sent, the alternate screen's switches ignored.
std::string WithoutAlternateScreen(std::string out) {
  for (const std::string& a : {std::string("\x1b[?1049h"), std::string("\x1b[?1049l")}) {
    for (std::size_t at = out.find(a); at != std::string::npos; at = out.find(a)) {
      out.erase(at, a.size());
    }
  }
  return out;
}

TEST(NoAlternateScreen, ANormalEndLeavesTheClearedScreenWithTheCursorTopLeft) {
  testsupport::TempDir dir;
  auto options = Sized(dir, 80, 25);
  options.before = "$ dataentry";
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  s.WaitQuiet(50);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  testsupport::VtScreen vt(80, 25);
  vt.Feed("$ dataentry\r\n");
  vt.Feed(WithoutAlternateScreen(s.Output()));
  for (int row = 1; row <= 25; ++row)
    EXPECT_TRUE(Blanks(vt.Row(row))) << row << ": " << vt.Row(row);
  EXPECT_EQ(vt.CursorColumn(), 1);
  EXPECT_EQ(vt.CursorRow(), 1);
  // With an alternate screen the shell's own screen comes back.
  EXPECT_EQ(s.Screen().Text(1, 1, 11), "$ dataentry");
}

TEST(NoAlternateScreen, ABreakLeavesTheSheetWithItsCaretCAndTheCursorOnTheNextLine) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, Sized(dir, 80, 25));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 24, 3) == "12["; }));
  s.Send("Notes");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 13, 8) == " 1[NOTES"; }));
  s.WaitQuiet(50);
  const int column = s.Screen().CursorColumn(), row = s.Screen().CursorRow();
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  testsupport::VtScreen vt(80, 25);
  vt.Feed(WithoutAlternateScreen(s.Output()));
  EXPECT_EQ(vt.Text(column, row, 2), "^C");
  EXPECT_EQ(vt.Text(2, 13, 8), " 1[NOTES");
  EXPECT_EQ(vt.Text(2, 24, 3), "12[");
  EXPECT_EQ(vt.CursorRow(), row + 1);
  EXPECT_EQ(vt.CursorColumn(), 2) << "the first column of the main window";
}

// A break while the program shows no text screen: setup's question (graphics are not left) or
// the notice of a terminal too small. What it shows stays, the break's "^C" on the line under
// its last text, and what the shell writes next starts on a line of its own under that.
struct KeptScreenCase {
  const char* name;
  const std::string* program;
  int columns, rows;
  const char* lastText;  // the last text the screen shows
};

void PrintTo(const KeptScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class NoAlternateScreenBreak : public ::testing::TestWithParam<KeptScreenCase> {};

TEST_P(NoAlternateScreenBreak, LeavesTheScreenThenCaretCOnALineOfItsOwn) {
  const KeptScreenCase& c = GetParam();
  testsupport::TempDir dir;
  PtySession s(*c.program, Sized(dir, c.columns, c.rows));
  int textRow = 0;
  ASSERT_TRUE(s.WaitFor([&] {
    for (int row = 1; row <= c.rows; ++row) {
      if (s.Screen().Row(row).find(c.lastText) != std::string::npos) textRow = row;
    }
    return textRow != 0;
  })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  testsupport::VtScreen vt(c.columns, c.rows);
  vt.Feed(WithoutAlternateScreen(s.Output()));
  EXPECT_NE(vt.Row(textRow).find(c.lastText), std::string::npos) << vt.Row(textRow);
  EXPECT_EQ(vt.Text(1, textRow + 1, 3), "^C ");
  EXPECT_EQ(vt.CursorRow(), textRow + 2);
  EXPECT_EQ(vt.CursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NoAlternateScreenBreak,
    ::testing::Values(KeptScreenCase{"SetupQuestion", &kSetup, 80, 24, "Select by number..."},
                      KeptScreenCase{"SetupSizeNotice", &kSetup, 30, 6, "Esc leaves."},
                      KeptScreenCase{"DataentrySizeNotice", &kDataentry, 70, 20, "Ctrl-C leaves."}),
    [](const auto& info) { return std::string(info.param.name); });

// setup answered on a terminal too small for its question leaves its own notice, never the text
// screen's (which asks for another size and names Ctrl-C).
TEST(NoAlternateScreen, SetupLeavingASmallTerminalLeavesOnlyItsOwnNotice) {
  testsupport::TempDir dir;
  PtySession s(kSetup, Sized(dir, 30, 6));
  ASSERT_TRUE(s.WaitFor([&] { return Showing("Esc leaves.")(s); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(s.Output().find("Ctrl-C leaves."), std::string::npos);
  testsupport::VtScreen vt(30, 6);
  vt.Feed(WithoutAlternateScreen(s.Output()));
  EXPECT_EQ(vt.Text(1, 4, 11), "Esc leaves.");
  EXPECT_EQ(vt.CursorRow(), 5);
  EXPECT_EQ(dir.Read("qel.ini"), "0");
}

// A terminal that cannot move its cursor: one clear line and exit code 1, never an escape code.
struct CursorlessCase {
  const char* name;
  const char* term;
  bool ownEntry;  // TERM names an entry compiled for the test, with no cursor addressing
};

class CursorlessTerminal : public ::testing::TestWithParam<CursorlessCase> {};

TEST_P(CursorlessTerminal, GetsOneLineOnStandardErrorAndExitCodeOne) {
  const CursorlessCase& c = GetParam();
  testsupport::TempDir dir;
  auto options = Sized(dir, 80, 25);
  options.environment["TERM"] = c.term;
  if (c.ownEntry) {
    std::ofstream(dir.Path() + "/entry.src")
        << "qel-nocup|a printing terminal,\n\tam, cols#80,\n\tbel=^G, cr=\\r, cud1=\\n,\n";
    const std::string tic = "tic -x -o " + dir.Path() + "/terminfo " + dir.Path() + "/entry.src";
    ASSERT_EQ(std::system(tic.c_str()), 0);
    options.environment["TERMINFO"] = dir.Path() + "/terminfo";
  }
  PtySession s(kDataentry, options);
  EXPECT_EQ(s.WaitExit(), (Exit{1, 0}));
  EXPECT_EQ(s.Output(),
            std::string("dataentry: needs a terminal that can move its cursor, and TERM=") +
                c.term + " cannot\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, CursorlessTerminal,
                         ::testing::Values(CursorlessCase{"dumb", "dumb", false},
                                           CursorlessCase{"anEntryWithoutCup", "qel-nocup", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With TERM unset (or a name terminfo does not know) the terminal is taken as ANSI.
TEST(UnknownTerminal, IsTakenAsAnsi) {
  for (const char* term : {"", "no-such-terminal"}) {
    testsupport::TempDir dir;
    auto options = Sized(dir, 80, 25);
    options.environment["TERM"] = term;
    PtySession s(kDataentry, options);
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; })) << term;
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), (Exit{0, 0})) << term;
  }
}

}  // namespace

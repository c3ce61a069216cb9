// Both programs on terminals a few rows short, in a pseudo-terminal read through a terminal
// emulator: the rows of the screen that show nothing are left out, the rest shown as on a
// terminal of 80 x 25, and one row below the fewest gets the size notice.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/XtermKeys.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::kSetup;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using testsupport::ScreenHas;
using testsupport::xterm::kF1;
using testsupport::xterm::kF2;
using testsupport::xterm::kRight;
using testsupport::xterm::kUp;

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
        full_(program, InDirectory(fullDir_.Path()).Sized(80, 25)),
        short_(program, InDirectory(shortDir_.Path()).Sized(80, shortRows)) {}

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

// Whether some row of the screen shows the text (it stands on a row of its own number only on
// the terminal that shows every row).
std::function<bool(PtySession&)> Showing(const std::string& text) {
  return [text](PtySession& s) { return ScreenHas(s, text); };
}
std::function<bool(PtySession&)> NotShowing(const std::string& text) {
  return [text](PtySession& s) { return !ScreenHas(s, text); };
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

TEST(Terminal80x24, SetupAsksItsQuestionAndTakesTheAnswer) {
  testsupport::TempDir dir;
  PtySession s(kSetup, InDirectory(dir.Path()).Sized(80, 24));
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
  PtySession s(kDataentry, InDirectory(dir.Path()).Sized(80, 25));
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); }));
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
  PtySession s(kDataentry, InDirectory(dir.Path()).Sized(80, 21));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("80 x 21") != std::string::npos; }))
      << s.Screen().Row(1);
  EXPECT_EQ(s.Screen().Text(1, 2, 19), "of 80 x 22 or more;");
  EXPECT_EQ(s.Screen().Text(1, 4, 14), "Ctrl-C leaves.");
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
}

}  // namespace

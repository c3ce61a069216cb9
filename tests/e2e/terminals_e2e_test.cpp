// Both programs on the terminals people use, in a pseudo-terminal read through a terminal
// emulator: a terminal of 80 x 24, where one row of the screen that shows nothing is left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using e2e::Exit;
using e2e::PtySession;

const std::string kDataentry = QEL_DATAENTRY;
const std::string kSetup = QEL_SETUP;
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
    look += std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + " ";
  }
  return look;
}

// The same program with the same keys on a terminal of 80 x 25 and one of 80 x 24.
class TwoSizes {
 public:
  explicit TwoSizes(const std::string& program)
      : full_(program, Sized(fullDir_, 80, 25)), short_(program, Sized(shortDir_, 80, 24)) {}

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

  // The row of the 80 x 25 screen the 80 x 24 terminal leaves out: every other row shown in its
  // order with the same characters and colours, and the cursor on the same cell. 0 when there
  // is no such row.
  int LeftOutRow() {
    for (int out = 1; out <= 25; ++out) {
      bool same = true;
      for (int row = 1; row <= 24 && same; ++row) {
        same = Look(short_, row) == Look(full_, row < out ? row : row + 1);
      }
      const int cursorRow = full_.Screen().CursorRow();
      if (same && cursorRow != out &&
          short_.Screen().CursorColumn() == full_.Screen().CursorColumn() &&
          short_.Screen().CursorRow() == (cursorRow < out ? cursorRow : cursorRow - 1)) {
        return out;
      }
    }
    return 0;
  }

  PtySession& Full() { return full_; }
  PtySession& Short() { return short_; }
  testsupport::TempDir& FullDir() { return fullDir_; }
  testsupport::TempDir& ShortDir() { return shortDir_; }

 private:
  testsupport::TempDir fullDir_, shortDir_;
  PtySession full_, short_;
};

bool Blanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

TEST(Terminal80x24, DataentryFromTheMonthGridToTheSavedFileShowsEveryRowItWrites) {
  TwoSizes run(kDataentry);
  // The month grid: row 24 is the blank inside of the main frame, under the sheet area.
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  EXPECT_EQ(run.LeftOutRow(), 24);
  EXPECT_TRUE(Blanks(run.Full().Screen().Text(2, 24, 77)));

  // The help page over the grid leaves that row blank.
  run.Send(kF1);
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(33, 7, 4) == "HELP"; }));
  EXPECT_EQ(run.LeftOutRow(), 24);
  run.Send(" ");
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(33, 7, 4) != "HELP"; }));
  EXPECT_EQ(run.LeftOutRow(), 24);

  // March: the sheet's line 12 stands on row 24, so the frame's bottom edge is left out.
  run.Send(kRight);
  run.Send(kRight);
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(2, 24, 3) == "12["; }));
  EXPECT_EQ(run.Short().Screen().Text(2, 24, 3), "12[");
  EXPECT_EQ(run.LeftOutRow(), 25);
  EXPECT_EQ(run.Short().Screen().CursorRow(), 13);

  run.Send("Notes for march, 3.");
  ASSERT_TRUE(run.WaitFor(
      [](PtySession& s) { return s.Screen().Text(2, 13, 22) == " 1[NOTES FOR MARCH, 3."; }));
  EXPECT_EQ(run.LeftOutRow(), 25);

  // The editor's help page reaches row 23.
  run.Send(kF1);
  ASSERT_TRUE(run.WaitFor(
      [](PtySession& s) { return s.Screen().Text(28, 21, 18) == "Press SPACEBAR...."; }));
  EXPECT_EQ(run.Short().Screen().Text(21, 23, 1), "\u255a");  // its bottom-left corner
  EXPECT_EQ(run.LeftOutRow(), 25);
  run.Send(" ");
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(2, 23, 3) == "11["; }));
  EXPECT_EQ(run.LeftOutRow(), 25);

  // The file manager, and the save with its note.
  run.Send(kF2);
  ASSERT_TRUE(
      run.WaitFor([](PtySession& s) { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
  EXPECT_EQ(run.LeftOutRow(), 25);
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(41, 17, 6) == " SAVED"; }));
  EXPECT_EQ(run.LeftOutRow(), 25);
  EXPECT_EQ(run.ShortDir().Read("QELMar.DAT"), run.FullDir().Read("QELMar.DAT"));
  EXPECT_EQ(run.ShortDir().Read("QELMar.DAT").substr(0, 19), "NOTES FOR MARCH, 3.");

  // Quit: the end screen, blank, with the cursor at the top-left.
  ASSERT_TRUE(run.WaitFor([](PtySession& s) { return s.Screen().Text(41, 17, 6) != " SAVED"; }));
  run.Send(kF2);
  ASSERT_TRUE(
      run.WaitFor([](PtySession& s) { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
  EXPECT_EQ(run.LeftOutRow(), 25);
  run.Send(kUp);
  run.Send("\r");
  EXPECT_EQ(run.Full().WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(run.Short().WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(run.ShortDir().List(), "QELMar.DAT");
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

TEST(Terminal80x24, OneRowLessShowsTheNoticeWithItsWayOut) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, Sized(dir, 80, 23));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("80 x 23") != std::string::npos; }))
      << s.Screen().Row(1);
  EXPECT_EQ(s.Screen().Text(1, 2, 19), "of 80 x 24 or more;");
  EXPECT_EQ(s.Screen().Text(1, 4, 14), "Ctrl-C leaves.");
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
}

}  // namespace

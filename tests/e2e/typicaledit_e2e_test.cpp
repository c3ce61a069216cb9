// dataentry in a pseudo-terminal, driven with the bytes a real terminal sends for its keys: the
// month selector's arrows and help page, and the typical edit from the month to the saved file
// and back in a second run.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/Writer.h"
#include "tests/support/DataentryScreens.h"
#include "tests/support/MonthFileBytes.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/XtermKeys.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using testsupport::SheetShown;

using testsupport::xterm::kDown;
using testsupport::xterm::kF1;
using testsupport::xterm::kF2;
using testsupport::xterm::kLeft;
using testsupport::xterm::kRight;
using testsupport::xterm::kUp;

constexpr std::uint32_t kBlack = console::terminal::kPcRgb[0];
constexpr std::uint32_t kBrown = console::terminal::kPcRgb[6];

// The grid cell of column c, row r starts at screen (10c + 24, 2r + 3).
bool Highlighted(PtySession& s, int c, int r) {
  const auto& vt = s.Screen();
  for (int i = 0; i < 3; ++i) {
    if (vt.Cell(10 * c + 24 + i, 2 * r + 3).bg != kBrown) return false;
  }
  return true;
}

bool SelectorShown(PtySession& s) {
  return MonthGridShown(s) && Highlighted(s, 1, 1);
}

// Rows and columns of the screen's characters and colours, for comparing two moments.
std::string Snapshot(PtySession& s, int top, int bottom) {
  std::string text;
  for (int row = top; row <= bottom; ++row) {
    text += s.Screen().Row(row) + "\n";
    for (int column = 1; column <= 80; ++column) {
      const auto cell = s.Screen().Cell(column, row);
      // A blank shows only its background.
      text += (cell.ch == U' ' ? std::string("-") : std::to_string(cell.fg)) + "/" +
              std::to_string(cell.bg) + " ";
    }
    text += "\n";
  }
  return text;
}

TEST(MonthSelector, ArrowKeysMoveTheHighlightAndTheHelpPageGivesTheGridBack) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return SelectorShown(s); })) << s.Screen().Row(5);
  s.Send(kRight);
  ASSERT_TRUE(s.WaitFor([&] { return Highlighted(s, 2, 1); }));
  EXPECT_EQ(s.Screen().Cell(34, 5).bg, kBlack);
  s.Send(kDown);
  ASSERT_TRUE(s.WaitFor([&] { return Highlighted(s, 2, 2); }));
  s.Send(kLeft);
  ASSERT_TRUE(s.WaitFor([&] { return Highlighted(s, 1, 2); }));
  s.Send(kUp);
  s.Send(kRight);
  ASSERT_TRUE(s.WaitFor([&] { return Highlighted(s, 2, 1); }));
  s.WaitQuiet(50);
  const std::string grid = Snapshot(s, 2, 25);
  EXPECT_EQ(s.Screen().CursorColumn(), 73);
  EXPECT_EQ(s.Screen().CursorRow(), 11);

  s.Send(kF1);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(33, 7, 4) == "HELP"; })) << s.Screen().Row(7);
  EXPECT_EQ(s.Screen().Text(27, 17, 18), "Press SPACEBAR....");
  s.Send(" ");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(33, 7, 4) != "HELP"; }));
  s.WaitQuiet(50);
  EXPECT_EQ(Snapshot(s, 2, 25), grid);
  EXPECT_EQ(s.Screen().CursorColumn(), 73);
  EXPECT_EQ(s.Screen().CursorRow(), 11);

  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.List(), "");
}

TEST(TypicalEdit, FromTheMonthToTheSavedFileAndBackInASecondRun) {
  testsupport::TempDir dir;
  {
    PtySession s(kDataentry, InDirectory(dir.Path()));
    ASSERT_TRUE(s.WaitFor([&] { return SelectorShown(s); }));
    s.Send(kRight);
    s.Send(kRight);
    ASSERT_TRUE(s.WaitFor([&] { return Highlighted(s, 3, 1); }));
    s.Send("\r");
    // No file: the cursor on the first column of line 1.
    ASSERT_TRUE(s.WaitFor([&] {
      return SheetShown(s) && s.Screen().CursorColumn() == 5 && s.Screen().CursorRow() == 13;
    })) << s.Screen().Row(24);
    s.Send("Notes for march, 3.");
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 13, 22) == " 1[NOTES FOR MARCH, 3."; }))
        << s.Screen().Row(13);
    s.Send(kF2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(41, 17, 6) == " SAVED"; }))
        << s.Screen().Row(17);
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(41, 17, 6) != " SAVED"; }, 3000));

    const std::string expected = testsupport::MonthFileWithFirstLine("NOTES FOR MARCH, 3.");
    EXPECT_EQ(dir.List(), "QELMar.DAT");
    EXPECT_EQ(dir.Read("QELMar.DAT"), expected);
    EXPECT_EQ(expected.size(), 876u);

    s.Send(kF2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
    s.Send(kUp);
    s.Send("\r");
    EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  }
  {
    PtySession s(kDataentry, InDirectory(dir.Path()));
    ASSERT_TRUE(s.WaitFor([&] { return SelectorShown(s); }));
    s.Send(kRight);
    s.Send(kRight);
    s.Send("\r");
    // The file was read: line 1 shows it and the cursor stands on the last column of line 12.
    ASSERT_TRUE(s.WaitFor([&] {
      return s.Screen().Text(2, 13, 22) == " 1[NOTES FOR MARCH, 3." &&
             s.Screen().CursorColumn() == 74 && s.Screen().CursorRow() == 24;
    })) << s.Screen().Row(13);
    s.Send(kF2);
    ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
    s.Send(kUp);
    s.Send("\r");
    EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  }
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

}  // namespace

// dataentry on terminals without colours, in a pseudo-terminal read through a terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"
#include "tests/support/XtermKeys.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using testsupport::SheetShown;
using testsupport::xterm::kF2;
using testsupport::xterm::kRight;

// On a terminal without colours every highlight shows, in reverse video.
class Monochrome : public ::testing::TestWithParam<const char*> {};

// Follows the highlight through three places: the month grid at the start, the grid after a move
// to the right, and the file manager's list opened from a sheet.
TEST_P(Monochrome, EveryHighlightShowsInReverseVideo) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()).Term(GetParam()).Env("COLORTERM", ""));
  // The grid cell of column c, row r starts at screen (10c + 24, 2r + 3).
  auto highlighted = [&](int c, int r) {
    // Cell 1, 1 is read at columns 34 to 36 of row 5, and cell 2, 1 at columns 44 to 46. One plain
    // cell among the three is enough to answer false.
    const auto& vt = s.Screen();
    for (int i = 0; i < 3; ++i) {
      if (!vt.Cell(10 * c + 24 + i, 2 * r + 3).reverse) return false;
    }
    return true;
  };
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); }));
  s.WaitQuiet(50);
  EXPECT_TRUE(highlighted(1, 1));
  EXPECT_FALSE(highlighted(2, 1));
  EXPECT_FALSE(s.Screen().Cell(40, 3).reverse) << "white on black is plain";
  EXPECT_TRUE(s.Screen().Cell(10, 4).reverse) << "the red title panel";
  EXPECT_TRUE(s.Screen().Cell(10, 4).bold) << "its white text is bright";
  EXPECT_TRUE(s.Screen().Cell(40, 20).reverse) << "the blue sheet area";
  s.Send(kRight);
  ASSERT_TRUE(s.WaitFor([&] { return highlighted(2, 1); }));
  // The old cell must have gone plain, so the highlight moved rather than spread.
  EXPECT_FALSE(highlighted(1, 1));
  // The file manager's choice.
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return SheetShown(s); }));
  s.Send(kF2);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
  s.WaitQuiet(50);
  int reversedRows = 0;
  for (int row = 10; row <= 20; ++row) {
    // A row counts only if it is reversed and has text in columns 33 to 42, so a reversed but
    // empty row isn't taken for a choice.
    if (s.Screen().Cell(35, row).reverse && s.Screen().Text(33, row, 10) != "          ") {
      ++reversedRows;
    }
  }
  EXPECT_EQ(reversedRows, 1) << "one choice stands out";
  // Ctrl-C is a break and ends the program with 255, from within the file manager too.
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
}

INSTANTIATE_TEST_SUITE_P(Terms, Monochrome, ::testing::Values("vt100", "vt220"),
                         [](const auto& info) { return testsupport::RowName(info.param); });

}  // namespace

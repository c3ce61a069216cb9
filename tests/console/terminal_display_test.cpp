// The terminal's display, handed frames and window sizes: an unchanged screen (the console's
// same version) sends nothing, a changed one its difference; a window too small gets the size
// notice, one the terminal does not measure is taken as 80 x 25.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/FrontEnd.h"
#include "console/ScreenMemory.h"
#include "console/terminal/Display.h"
#include "console/terminal/WindowSize.h"
#include "tests/support/RowName.h"

namespace console::terminal {
namespace {

// A cell is two bytes, the character and then its attribute; 0x07 is light grey on black.
Frame Blank() {
  Frame f;
  for (std::size_t i = 0; i < kScreenBytes; i += 2) {
    f.cells[i] = ' ';
    f.cells[i + 1] = 0x07;
  }
  return f;
}

Display Sized(std::optional<WindowSize> size) {
  Display display(ColourMode::kAnsi16, true);
  display.Resize(size);
  return display;
}

TEST(DisplayFrames, SameVersionSendsNothingANewOneItsDifference) {
  Display display = Sized(WindowSize{80, 25});
  Frame frame = Blank();
  ASSERT_FALSE(display.Update({&frame, kColourText, 1}).empty());
  // The version alone speaks for the content: a changed frame must come with a new number, as the
  // Q does below with 2, or nothing is sent for it.
  EXPECT_EQ(display.Update({&frame, kColourText, 1}), "");
  frame.cells[CellOffset(10, 3)] = 'Q';
  const std::string bytes = display.Update({&frame, kColourText, 2});
  EXPECT_NE(bytes.find('Q'), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), 40u) << "only the changed cell, not the whole screen";
  EXPECT_EQ(display.Update({&frame, kColourText, 2}), "");
}

TEST(DisplayFrames, RedrawAllDrawsTheSameVersionAgain) {
  Display display = Sized(WindowSize{80, 25});
  Frame frame = Blank();
  frame.cells[CellOffset(1, 1)] = 'Z';
  const std::string first = display.Update({&frame, kColourText, 7});
  display.RedrawAll();
  // The bytes must equal the first drawing's, not just be there: after RedrawAll nothing
  // remembered from that drawing, such as the cursor's place, may shorten the second.
  EXPECT_EQ(display.Update({&frame, kColourText, 7}), first);
}

struct WindowCase {
  const char* what;
  std::optional<WindowSize> size;
  bool notice;                    // the size notice in place of the screen
  int cellWidthPx, cellHeightPx;  // as the display's information has them after
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.what;
}

class DisplayWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DisplayWindow, ShowsTheScreenOrTheNoticeAndLearnsTheCellSize) {
  const WindowCase& c = GetParam();
  Display display = Sized(c.size);
  Frame frame = Blank();
  const std::string bytes = display.Update({&frame, kColourText, 1});
  // Compared as two booleans, so a notice over a window that is large enough fails as much as a
  // missing one. Keys are dropped exactly while the notice stands.
  EXPECT_EQ(bytes.find("QEL needs a terminal") != std::string::npos, c.notice) << bytes;
  EXPECT_EQ(display.DropsKeys(), c.notice);
  EXPECT_EQ(display.Info().cellWidthPx, c.cellWidthPx);
  EXPECT_EQ(display.Info().cellHeightPx, c.cellHeightPx);
  // A measured size is reported as it is, even one too small for the screen; only an unmeasured
  // window falls back to the screen's own columns and rows.
  const int columns = c.size ? c.size->columns : kColumns;
  const int rows = c.size ? c.size->rows : kRows;
  EXPECT_EQ(display.Info().columns, columns);
  EXPECT_EQ(display.Info().rows, rows);
}

// The cell size is the window's pixels divided by its cells: 1000 / 100 = 10 and 800 / 40 = 20. It
// is taken only when both pixel sizes are given: with 0 x 400 the height alone would give 400 / 25
// = 16, yet both stay 0, which stands for unknown.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DisplayWindow,
    ::testing::Values(
        WindowCase{"the screen's own size", WindowSize{80, 25}, false, 0, 0},
        WindowCase{"not measured", std::nullopt, false, 0, 0},
        WindowCase{"larger with pixels", WindowSize{100, 40, 1000, 800}, false, 10, 20},
        WindowCase{"a column short", WindowSize{79, 25}, true, 0, 0},
        WindowCase{"too few rows", WindowSize{80, 10}, true, 0, 0},
        WindowCase{"one of the pixel sizes unsaid", WindowSize{80, 25, 0, 400}, false, 0, 0}),
    [](const auto& info) { return testsupport::RowName(info.param.what); });

}  // namespace
}  // namespace console::terminal

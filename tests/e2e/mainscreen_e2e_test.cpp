// dataentry's main screen in a pseudo-terminal, read through a terminal emulator: cell by cell
// with its colours and the cursor in every colour mode, as the headless console holds it;
// centred on a larger terminal; plain frames without UTF-8.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/CodePage437.h"
#include "console/Keys.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "console/terminal/Colours.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/ShownColour.h"
#include "tests/support/TempDir.h"

namespace {

namespace keys = console::keys;

using console::kColumns;
using console::kRows;
using console::terminal::ColourMode;
using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MainScreenShown;
using testsupport::PtySession;

// The headless front end, keeping the screen of the program's first wait, as the headless
// console holds it.
class FirstShow : public console::headless::Headless {
 public:
  // The frame is held by reference, so it must outlive this front end, which writes into it during
  // the run.
  explicit FirstShow(bool colours, console::Frame& into) : Headless(colours), into_(into) {}
  void Show(const console::Screen& screen) override {
    // Only the first call copies the frame. Later calls would otherwise overwrite it with whatever
    // the program draws after its first key.
    if (!taken_) {
      taken_ = true;
      into_ = *screen.frame;
    }
    Headless::Show(screen);
  }

 private:
  console::Frame& into_;
  bool taken_ = false;
};

// Runs the program inside the test process to get the expected frame, which the pseudo-terminal
// tests then compare with what a real run draws.
console::Frame HeadlessFirstScreen(bool colours) {
  testsupport::TempDir dir;
  console::Frame e;
  auto front = std::make_unique<FirstShow>(colours, e);
  // Esc is queued before the run, so the program finds it at its first wait and ends. It must also
  // come before the move below, which leaves the pointer empty.
  front->Key(keys::kEsc);
  console::UseFrontEnd(std::move(front));
  runtime::Run(dataentry::Program);
  return e;
}

// The first three strings name the test and set the program's TERM and COLORTERM. The colour mode
// is never passed to the program: it is what the test expects those two to lead to.
struct Mode {
  const char* name;
  const char* term;
  const char* colorterm;
  ColourMode colours;
};

// The origin is the 1-based terminal cell where the frame's top-left cell should stand. With
// origin column 11, frame column 80 is looked up at 11 + 80 - 1 = 90.
void ExpectScreen(const testsupport::VtScreen& vt, const console::Frame& e, ColourMode colours,
                  int originColumn, int originRow) {
  int wrong = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Each cell is two bytes, the character and then its attribute.
      const std::size_t at = console::CellOffset(column, row);
      const std::uint8_t ch = e.cells[at];
      const std::uint8_t attr = e.cells[at + 1];
      const auto cell = vt.Cell(originColumn + column - 1, originRow + row - 1);
      // A blank shows only its background (reverse video or underline on a monochrome display).
      const bool blank = console::Cp437Blank(ch);
      // Any byte that draws nothing must show as a space, and its blink is not compared. For other
      // bytes, attribute bit 7 is the blink.
      bool ok = blank ? cell.ch == U' '
                      : cell.ch == console::Cp437Glyph(ch) && cell.blink == bool(attr & 0x80);
      if (blank && colours == ColourMode::kMonochrome) {
        const bool reverse = (attr & 0x70) != 0;
        // Underline stands for foreground 1 on black only: 0x01 is underlined, while 0x11 has a
        // background and so is reversed without underline.
        ok = ok && cell.reverse == reverse && cell.underline == (!reverse && (attr & 7) == 1);
      } else if (blank) {
        // The foreground is left out, as a blank cell gives no sign of it.
        ok = ok && cell.bg == testsupport::ShownColour(vt, (attr >> 4) & 7, colours);
      } else if (colours == ColourMode::kMonochrome) {
        const bool reverse = (attr & 0x70) != 0;  // any background but black
        // Attribute 0x4F, for example, has background 4 and the bright bit, so it must be reversed
        // and bold, without underline.
        ok = ok && cell.reverse == reverse && cell.bold == bool(attr & 8) &&
             cell.underline == (!reverse && (attr & 7) == 1);
      } else {
        // The low four bits are the foreground and bits 4 to 6 the background: 0x1E is colour 14
        // on colour 1.
        ok = ok && cell.fg == testsupport::ShownColour(vt, attr & 15, colours) &&
             cell.bg == testsupport::ShownColour(vt, (attr >> 4) & 7, colours);
      }
      // Every bad cell is counted, but only the first five are printed, so a shifted screen
      // doesn't flood the log.
      if (!ok && ++wrong <= 5) {
        ADD_FAILURE() << "cell " << column << "," << row << ": expected byte " << int(ch)
                      << " attr " << std::hex << int(attr) << ", shows U+" << int(cell.ch) << " fg "
                      << cell.fg << " bg " << cell.bg << std::dec;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(vt.CursorColumn(), originColumn + e.cursorColumn - 1);
  EXPECT_EQ(vt.CursorRow(), originRow + e.cursorRow - 1);
  EXPECT_TRUE(vt.CursorVisible());
}

class MainScreen : public ::testing::TestWithParam<Mode> {};

TEST_P(MainScreen, CellByCellWithColoursAndCursor) {
  const Mode& mode = GetParam();
  const console::Frame expected = HeadlessFirstScreen(mode.colours != ColourMode::kMonochrome);
  testsupport::TempDir dir;
  PtySession s(kDataentry,
               InDirectory(dir.Path()).Term(mode.term).Env("COLORTERM", mode.colorterm));
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); })) << s.Screen().Row(1);
  // The comparison reads the screen once, so the output must have settled first, the cursor's
  // final position included.
  s.WaitQuiet(50);
  ExpectScreen(s.Screen(), expected, mode.colours, 1, 1);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// The first two rows share a TERM and differ only in COLORTERM, which alone decides between true
// colour and the 256-colour palette.
INSTANTIATE_TEST_SUITE_P(
    Modes, MainScreen,
    ::testing::Values(Mode{"truecolour", "xterm-256color", "truecolor", ColourMode::kTrueColour},
                      Mode{"indexed", "xterm-256color", "", ColourMode::kIndexed256},
                      Mode{"ansi16", "xterm-16color", "", ColourMode::kAnsi16},
                      Mode{"ansi8", "xterm", "", ColourMode::kAnsi8},
                      Mode{"monochrome", "vt100", "", ColourMode::kMonochrome}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resize, ALargerTerminalShowsTheScreenCentred) {
  const console::Frame expected = HeadlessFirstScreen(true);
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  s.Resize(100, 31);
  // Centring 80x25 in 100x31 leaves 10 columns and 3 rows on each side, so the top-left cell moves
  // to 11, 4.
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s, 11, 4); }));
  s.WaitQuiet(50);
  ExpectScreen(s.Screen(), expected, ColourMode::kTrueColour, 11, 4);
  // Columns 5 and 95 lie in the left and right margins, which must be empty over the full height.
  for (int row = 1; row <= 31; ++row) {
    EXPECT_TRUE(s.Screen().Cell(5, row).bgDefault) << row;
    EXPECT_EQ(s.Screen().Cell(95, row).ch, U' ') << row;
  }
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Locale, WithoutUtf8TheFramesArePlain) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.environment["LANG"] = "C";
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Screen().Cell(1, 25).ch == U'+' && s.Screen().Row(1).find("QEL") != std::string::npos;
  })) << s.Screen().Row(25);
  EXPECT_EQ(s.Screen().Text(1, 2, 3), "+--");
  EXPECT_EQ(s.Screen().Cell(1, 3).ch, U'|');
  // This checks the raw bytes sent, not just the final cells. The unsigned type matters: as a
  // signed char, a byte from 0x80 up would be negative and pass.
  for (unsigned char c : s.Output()) EXPECT_LT(c, 0x80);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

}  // namespace

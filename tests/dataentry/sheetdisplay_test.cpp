// The sheet display: the twelve lines, their colours, and entry bytes shown as cells.
#include "dataentry/SheetDisplay.h"

#include <string>

#include "console/Console.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "tests/support/DataentryHarness.h"

namespace {

using console::headless::AttrAt;
using console::headless::TextAt;
using testsupport::WindowAttr;
using testsupport::WindowText;

class SheetDisplay : public testsupport::DataentryTest {};

TEST_F(SheetDisplay, ABlankSheet) {
  dataentry::QuitRequested = true;
  dataentry::CursorY = 3;
  dataentry::CursorX = 40;
  StartSheet();
  for (int n = 1; n <= 12; ++n) {
    char number[3];
    std::snprintf(number, sizeof number, "%2d", n);
    EXPECT_EQ(WindowText(1, n + 10, 74), std::string(number) + "[" + testsupport::FullEntry(""));
    for (int x = 1; x <= 74; ++x) ASSERT_EQ(WindowAttr(x, n + 10), 0x1F) << x << "," << n;
  }
  EXPECT_FALSE(dataentry::QuitRequested);
  EXPECT_EQ(dataentry::CursorY, 12);
  EXPECT_EQ(dataentry::CursorX, 40);
  EXPECT_EQ(console::TextAttr, 0x1F);
  // The main screen's black corner cell stays.
  EXPECT_EQ(AttrAt(78, 24), 0x0F);
}

TEST_F(SheetDisplay, ShortEntriesAreWrittenAsTheirOwnCharactersOnly) {
  dir->Write("QELJan.DAT", "abc\r\n\r\nxyz");
  StartSheet();
  EXPECT_EQ(WindowText(1, 11, 74), " 1[abc" + std::string(71 - 3, ' '));
  EXPECT_EQ(WindowText(1, 12, 74), " 2[" + std::string(71, ' '));
  EXPECT_EQ(WindowText(1, 13, 6), " 3[xyz");
  // The cells right of a short entry keep the blue of the main screen.
  EXPECT_EQ(WindowAttr(74, 11), 0x1F);
  EXPECT_EQ(monthsheet::Entries[1].length, 3);
}

// A file with LF-only line ends is one long line: its first 71 bytes go to entry 1, LF bytes
// included. They show as their glyphs; nothing moves, beeps or scrolls.
TEST_F(SheetDisplay, ControlBytesInEntriesShowAsCells) {
  dir->Write("QELJan.DAT", "first\nsecond\x07\nthird\x08\n");
  StartSheet();
  const std::string shown = std::string("first\nsecond\x07\nthird\x08\n");
  EXPECT_EQ(WindowText(4, 11, static_cast<int>(shown.size())), shown);
  EXPECT_TRUE(h->Tones().empty());
  // The rest of the screen is where the main screen put it: the instruction lines and the rule
  // did not scroll.
  EXPECT_EQ(TextAt(32, 3, 36), "Select the month you wish to ammend.");
  EXPECT_EQ(TextAt(2, 12, 3), "\xc4\xc4\xc4");
  for (int n = 2; n <= 12; ++n) EXPECT_EQ(WindowText(1, n + 10, 3).substr(2), "[");
}

}  // namespace

// The month selector and its help page, driven headlessly.
#include "dataentry/MonthSelector.h"

#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Program.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/DataentryHarness.h"
#include "tests/support/ExtendedKeys.h"
#include "tests/support/Fixtures.h"

namespace {

namespace keys = console::keys;

using console::headless::AttrAt;
using console::headless::CursorColumn;
using console::headless::CursorRow;
using console::headless::Dump;
using console::headless::ScriptExhausted;
using testsupport::Ext;
using testsupport::kDown;
using testsupport::kLeft;
using testsupport::kRight;
using testsupport::kUp;
using testsupport::WindowAttr;
using testsupport::WindowText;

// Indexed [row][column] from 1, like GridRow and GridColumn; the empty row 0 and column 0 only pad
// the table. Row 2, column 3 is "Jul".
constexpr const char* kMonths[4][5] = {{"", "", "", "", ""},
                                       {"", "Jan", "Feb", "Mar", "Apr"},
                                       {"", "May", "Jun", "Jul", "Aug"},
                                       {"", "Sep", "Oct", "Nov", "Dec"}};

// Every cell shows its month; only (column, row) is highlighted (black on brown, which a
// background of 14 shows as), the others are white on black.
void ExpectGridHighlighting(int column, int row) {
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 4; ++c) {
      // Window coordinates of a month's first letter: columns stand 10 apart and rows 2 apart, so
      // Jan is at (33, 3), Apr at (63, 3) and Dec at (63, 7).
      const int x = 10 * c + 23, y = 2 * r + 1;
      SCOPED_TRACE(kMonths[r][c]);
      EXPECT_EQ(WindowText(x, y, 3), kMonths[r][c]);
      const std::uint8_t attr = (c == column && r == row) ? 0x60 : 0x0F;
      // Only the three letters are checked for their colour, not the blanks between months.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(WindowAttr(x + i, y), attr);
    }
  }
}

struct SelectorCase {
  const char* name;
  std::string keys;  // Enter follows
  int column, row;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name; without
// it the struct would be printed as raw bytes.
void PrintTo(const SelectorCase& c, std::ostream* os) {
  *os << c.name;
}

class SelectorKeys : public testsupport::DataentryTest,
                     public ::testing::WithParamInterface<SelectorCase> {};

// Each case starts on Jan at (1, 1), plays its moves and confirms with Enter, which makes
// SelectMonth return. The variables, the highlight, the month's name and the file name must then
// all agree on one cell.
TEST_P(SelectorKeys, LeaveTheHighlightOnTheirCell) {
  const SelectorCase& c = GetParam();
  StartMainScreen();
  h->Keys(c.keys).Keys("\r");
  dataentry::SelectMonth();
  EXPECT_EQ(dataentry::GridColumn, c.column);
  EXPECT_EQ(dataentry::GridRow, c.row);
  ExpectGridHighlighting(c.column, c.row);
  // Takes exactly three characters, so the comparison does not depend on a terminator after them.
  EXPECT_EQ(std::string(monthsheet::SelectedMonth, 3), kMonths[c.row][c.column]);
  EXPECT_EQ(monthsheet::MonthFileName.View(),
            std::string("QEL") + kMonths[c.row][c.column] + ".DAT");
  // The cursor rests on the last character of the instruction line.
  EXPECT_EQ(CursorColumn(), 73);
  EXPECT_EQ(CursorRow(), 11);
  // Ignored keys must be read as well: a key left over would mean that SelectMonth returned before
  // the final Enter.
  EXPECT_EQ(h->KeysLeft(), 0u);
}

// An arrow arrives as a 0 and then a capital letter: H up, P down, K left, M right. The selector
// acts on the letter alone, so "MMP" goes from (1, 1) to (3, 1) and then (3, 2), and a 0 followed
// by M still moves right. Moves past an edge stay put instead of wrapping: five rights end on
// column 4. Where keys should do nothing, a real move beside them shows that the selector is still
// reading.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectorKeys,
    ::testing::Values(
        SelectorCase{"EnterFirst", "", 1, 1}, SelectorCase{"UpOnRow1", kUp, 1, 1},
        SelectorCase{"LeftOnColumn1", kLeft, 1, 1},
        SelectorCase{"RightThrice", kRight + kRight + kRight, 4, 1},
        SelectorCase{"RightOnColumn4", kRight + kRight + kRight + kRight + kRight, 4, 1},
        SelectorCase{"DownOnRow3", kDown + kDown + kDown + kDown, 1, 3},
        SelectorCase{"RightThriceDownTwice", kRight + kRight + kRight + kDown + kDown, 4, 3},
        SelectorCase{"DecRightStaysOnDec", kRight + kRight + kRight + kDown + kDown + kRight, 4, 3},
        SelectorCase{"DecDownStaysOnDec", kRight + kRight + kRight + kDown + kDown + kDown, 4, 3},
        SelectorCase{"BackAndForth", kRight + kDown + kLeft + kUp + kRight, 2, 1},
        SelectorCase{"CapitalsMoveLikeArrows", "MMP", 3, 2},
        SelectorCase{"CapitalHUp", "PPH", 1, 2}, SelectorCase{"CapitalKLeft", "MMK", 2, 1},
        SelectorCase{"SmallLettersDoNothing",
                     "hpmkPM"
                     "hpmk",
                     2, 2},
        SelectorCase{"OtherExtendedKeysDoNothing",
                     kRight + Ext(keys::kF2) + Ext(keys::kF10) + Ext(keys::kHome) +
                         Ext(keys::kEnd) + Ext(keys::kPgDn) + Ext(keys::kPgUp) + Ext(keys::kF3),
                     2, 1},
        SelectorCase{"ZeroAloneDoesNothing", std::string(1, '\0') + "M", 2, 1},
        SelectorCase{"OtherBytesDoNothing",
                     "x \x01\xff\x7f"
                     "M",
                     2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class MonthSelector : public testsupport::DataentryTest {};

// January's file is there as a decoy: it belongs to the starting cell, so reading it instead of
// March's would put the wrong text in entry 12.
TEST_F(MonthSelector, EnterReadsTheChosenMonthsFile) {
  dir->Write("QELMar.DAT", testsupport::MonthFile(testsupport::FullEntry("MARCH")));
  dir->Write("QELJan.DAT", testsupport::MonthFile(testsupport::FullEntry("JANUARY")));
  StartMainScreen();
  h->Keys("MM\r");
  dataentry::SelectMonth();
  EXPECT_EQ(monthsheet::MonthFileName.View(), "QELMar.DAT");
  EXPECT_TRUE(monthsheet::FileLoaded);
  EXPECT_EQ(monthsheet::Entries[12].View(), testsupport::FullEntry("MARCH"));
}

// A missing file is no error: the name is still set, all twelve entries equal BlankEntry, and
// choosing the month does not create the file.
TEST_F(MonthSelector, EnterWithoutAFileLeavesTheSheetBlank) {
  StartMainScreen();
  h->Keys("\r");
  dataentry::SelectMonth();
  EXPECT_EQ(monthsheet::MonthFileName.View(), "QELJan.DAT");
  EXPECT_FALSE(monthsheet::FileLoaded);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(monthsheet::Entries[n], monthsheet::BlankEntry);
  EXPECT_EQ(dir->List(), "");
}

TEST_F(MonthSelector, EscEndsTheProgramWithNoFileTouched) {
  const std::string jan = testsupport::MonthFile("kept as it is");
  dir->Write("QELJan.DAT", jan);
  // MP moves to Jun before Esc, so a file wrongly created for the highlighted month would show in
  // the directory list.
  h->Keys("MP\x1b");
  // Runs the whole program, which draws its own main screen, so StartMainScreen is not called; Run
  // hands back the exit code and report.
  runtime::Outcome outcome = runtime::Run(dataentry::Program);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(dir->List(), "QELJan.DAT");
  EXPECT_EQ(dir->Read("QELJan.DAT"), jan);
  // The whole screen is blanks in 14 on 0 and the cursor at the top left.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(console::headless::TextAt(1, row, 80), std::string(80, ' '));
    // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(AttrAt(column, row), 0x0E);
  }
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(h->KeysLeft(), 0u);
}

// Opening and closing the help page, by F1 or by ';', leaves the screen exactly as the same
// moves without it do.
struct HelpKey {
  const char* name;
  std::string bytes;
};

// F1 arrives as 0 and then 59, the code of ';', which is why both open the page.
class SelectorHelpKey : public MonthSelector, public ::testing::WithParamInterface<HelpKey> {};

TEST_P(SelectorHelpKey, GivesBackTheGridCellForCell) {
  StartMainScreen();
  h->Keys("MP\r");
  dataentry::SelectMonth();
  const std::string without = Dump();

  const std::string& help = GetParam().bytes;
  // Starts again from Jan; going on from Jun, the same M and P would end on Nov.
  StartMainScreen();
  // Help is opened once on Feb and once on Jun, each time closed by the space, so the grid must
  // come back after either move and take further keys.
  h->Keys("M").Keys(help).Keys(" P").Keys(help).Keys(" \r");
  dataentry::SelectMonth();
  EXPECT_EQ(Dump(), without);
  EXPECT_EQ(dataentry::GridColumn, 2);
  EXPECT_EQ(dataentry::GridRow, 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, SelectorHelpKey,
                         ::testing::Values(HelpKey{"F1", Ext(keys::kF1)},
                                           HelpKey{"Semicolon", ";"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page is on screen while it waits; here it waits for the key the script no longer has.
TEST_F(MonthSelector, HelpPageScreen) {
  StartMainScreen();
  h->Keys("MP").Keys(Ext(keys::kF1));
  // Running out of keys throws out of the page's wait, so nothing has redrawn the screen when Dump
  // reads it.
  EXPECT_THROW(dataentry::SelectMonth(), ScriptExhausted);
  testsupport::ExpectMatchesFixture(Dump(), "dataentry/fixtures/selector_help.txt");
}

// Enter, Esc, letters, F1 and the arrows do not close the page; Alt+D (0, 32) does.
TEST_F(MonthSelector, OnlyAByteOf32ClosesTheHelpPage) {
  StartMainScreen();
  h->Keys("MP").Keys(Ext(keys::kF1));
  EXPECT_THROW(dataentry::SelectMonth(), ScriptExhausted);
  const std::string page = Dump();

  StartMainScreen();
  // None of these bytes is 32. Had one closed the page, the grid would be back and the dump would
  // differ. The escape \x1b ends before the x because x is no hex digit.
  h->Keys("MP").Keys(Ext(keys::kF1)).Keys("\r\x1bxH").Keys(Ext(keys::kF1)).Keys(kUp).Keys(kLeft);
  EXPECT_THROW(dataentry::SelectMonth(), ScriptExhausted);
  EXPECT_EQ(Dump(), page);

  StartMainScreen();
  // The page skips Alt+D's 0 and closes on its 32. If it stayed open it would swallow the Enter,
  // and SelectMonth would throw for want of keys.
  h->Keys("MP").Keys(Ext(keys::kF1)).Keys(Ext(keys::kAltD)).Keys("\r");
  dataentry::SelectMonth();
  // The last key the selector holds is the Enter (13), not the 32 that closed the page, and the
  // highlight is still on Jun.
  EXPECT_EQ(dataentry::SelectorKey, 13);
  ExpectGridHighlighting(2, 2);
}

}  // namespace

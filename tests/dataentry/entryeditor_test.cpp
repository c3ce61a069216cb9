// The entry editor, pass by pass, on the real sheet and screen.
#include "dataentry/EntryEditor.h"

#include <optional>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "tests/support/DataentryHarness.h"
#include "tests/support/ExtendedKeys.h"

namespace {

namespace keys = console::keys;

using console::headless::CursorColumn;
using console::headless::CursorRow;
using testsupport::Ext;
using testsupport::FullEntry;
using testsupport::kDown;
using testsupport::kEnd;
using testsupport::kF10;
using testsupport::kHome;
using testsupport::kLeft;
using testsupport::kPgDn;
using testsupport::kPgUp;
using testsupport::kRight;
using testsupport::kUp;
using testsupport::WindowAttr;
using testsupport::WindowText;

class Editor : public testsupport::DataentryTest {
 protected:
  // The sheet of January (from `file` when given), the editor started, then one pass for each
  // byte of `keys` and one more, so every key has been acted on.
  void Edit(const std::optional<std::string>& file, const std::string& keys) {
    if (file) dir->Write("QELJan.DAT", *file);
    StartSheet();
    dataentry::StartEditSheet();
    h->Keys(keys);
    EditPassesForTheKeys();
    EXPECT_EQ(h->KeysLeft(), 0u);
  }
};

struct EditCase {
  const char* name;
  std::optional<std::string> file;  // the month file, or none
  std::string keys;
  int x, y;                          // CursorX, CursorY afterwards
  int line;                          // the line to look at
  std::string entry;                 // its bytes afterwards
  std::optional<std::string> cells;  // window columns 4..74 of its row, when not the entry
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorKeys : public Editor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditorKeys, LeaveCursorEntryAndCells) {
  const EditCase& c = GetParam();
  Edit(c.file, c.keys);
  EXPECT_EQ(dataentry::CursorX, c.x);
  EXPECT_EQ(dataentry::CursorY, c.y);
  // The console's cursor stands on the editor's: window (x, y) is screen (x + 1, y + 2).
  EXPECT_EQ(CursorColumn(), c.x + 1);
  EXPECT_EQ(CursorRow(), c.y + 2);
  EXPECT_EQ(monthsheet::Entries[c.line].View(), c.entry);
  EXPECT_EQ(WindowText(4, c.line + 10, 71), c.cells.value_or(c.entry));
  // The line number and "[" stay, and the whole line is white on blue.
  char number[3];
  std::snprintf(number, sizeof number, "%2d", c.line);
  EXPECT_EQ(WindowText(1, c.line + 10, 3), std::string(number) + "[");
  for (int x = 1; x <= 74; ++x) EXPECT_EQ(WindowAttr(x, c.line + 10), 0x1F) << x;
}

const std::string kBlank = FullEntry("");
const std::string kFull = testsupport::MonthFile(FullEntry("LINE"));

std::string At(int column, const std::string& text) {
  std::string entry = kBlank;
  entry.replace(column - 4, text.size(), text);
  return entry;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditorKeys,
    ::testing::Values(
        EditCase{"StartsOnLine1WithoutAFile", std::nullopt, "", 4, 11, 1, kBlank, {}},
        EditCase{"StartsOnLine12WithAFile", kFull, "", 73, 22, 12, FullEntry("LINE"), {}},
        EditCase{"UpOnLine1", std::nullopt, kUp, 4, 11, 1, kBlank, {}},
        EditCase{"LeftInColumn4", std::nullopt, kLeft, 4, 11, 1, kBlank, {}},
        EditCase{"DownOnLine12", kFull, kDown, 73, 22, 12, FullEntry("LINE"), {}},
        EditCase{"RightInColumn73", kFull, kRight, 73, 22, 12, FullEntry("LINE"), {}},
        EditCase{"PgDnThenPgUp", std::nullopt, kPgDn + kPgUp, 4, 11, 1, kBlank, {}},
        EditCase{"PgDn", std::nullopt, kPgDn, 73, 22, 12, kBlank, {}},
        EditCase{"HomeAndEnd", std::nullopt, "ab" + kHome + "c" + kEnd, 73, 11, 1, At(4, "CB"), {}},
        EditCase{
            "DownAndRight", std::nullopt, kDown + kRight + kRight + "z", 7, 12, 2, At(6, "Z"), {}},
        EditCase{"EnterOnLine12", kFull, "\r", 4, 22, 12, FullEntry("LINE"), {}},
        EditCase{"EnterGoesToTheNextLine", std::nullopt, "ab\r", 4, 12, 1, At(4, "AB"), {}},
        EditCase{"TypingInColumn73", std::nullopt, kEnd + "x", 73, 11, 1, At(73, "X"), {}},
        EditCase{"TypingTwiceInColumn73", std::nullopt, kEnd + "xy", 73, 11, 1, At(73, "Y"), {}},
        EditCase{"RightJustAfterTypingIn73",
                 std::nullopt,
                 kEnd + "x" + kRight,
                 73,
                 11,
                 1,
                 At(73, "X"),
                 {}},
        EditCase{"BackspaceAfterTypingIn73",
                 std::nullopt,
                 kEnd + "w" + "\b",
                 72,
                 11,
                 1,
                 At(73, "W"),
                 {}},
        EditCase{"BackspaceInColumn10",
                 std::nullopt,
                 "abcdefg" + kLeft + "\b",
                 9,
                 11,
                 1,
                 At(4, "ABCDE G"),
                 {}},
        EditCase{"BackspaceInColumn4", std::nullopt, "q" + kLeft + "\b", 4, 11, 1, kBlank, {}},
        EditCase{"F10ClearsTheLine", kFull, kPgUp + "abc" + kF10, 4, 11, 1, kBlank, {}},
        EditCase{
            "TypingLettersDigitsAndStops", std::nullopt, "a1. z", 9, 11, 1, At(4, "A1. Z"), {}},
        EditCase{"DelTypesS", std::nullopt, Ext(keys::kDel), 5, 11, 1, At(4, "S"), {}},
        EditCase{"F4TypesGreaterThan", std::nullopt, Ext(keys::kF4), 5, 11, 1, At(4, ">"), {}},
        EditCase{"InsTypesR", std::nullopt, Ext(keys::kIns), 5, 11, 1, At(4, "R"), {}},
        EditCase{"F9TypesC", std::nullopt, Ext(keys::kF9), 5, 11, 1, At(4, "C"), {}},
        EditCase{"ExtendedOutsideTheTableAndRangeDoNothing",
                 std::nullopt,
                 Ext(keys::kF11) + Ext(keys::kShiftTab) + Ext(keys::kAltA) + Ext(0) + Ext(200),
                 4,
                 11,
                 1,
                 kBlank,
                 {}},
        EditCase{"OtherControlAndHighBytesDoNothing",
                 std::nullopt,
                 std::string("\x01\x07\x0a\x1a\x7f\x80\xff", 7),
                 4,
                 11,
                 1,
                 kBlank,
                 {}},
        EditCase{"AShortEntryKeepsItsLength", std::string("abc\r\n"), kPgUp + "wxyz", 8, 11, 1,
                 "WXY", std::string("WXYZ") + std::string(67, ' ')},
        EditCase{"F10GivesAShortEntryItsFullLength", std::string("abc\r\n"), kPgUp + kF10, 4, 11, 1,
                 kBlank, std::string(71, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

// Right after a character was typed in column 73 the cursor stands in column 74, until the next
// pass brings it back.
TEST_F(Editor, TypingInColumn73LeavesColumn74UntilTheNextPass) {
  StartSheet();
  dataentry::StartEditSheet();
  h->Keys(kEnd + "x");
  dataentry::EditPass();
  dataentry::EditPass();
  EXPECT_EQ(dataentry::CursorX, 74);
  EXPECT_EQ(CursorColumn(), 75);
  dataentry::EditPass();
  EXPECT_EQ(dataentry::CursorX, 73);
  EXPECT_EQ(CursorColumn(), 74);
  EXPECT_EQ(WindowText(73, 11, 2), "X]");
}

TEST_F(Editor, TypedCharactersNeverReachColumn74) {
  Edit(std::nullopt, kEnd + std::string(20, 'k') + kRight + kRight + "m");
  EXPECT_EQ(monthsheet::Entries[1].At(71), ']');
  EXPECT_EQ(monthsheet::Entries[1].At(70), 'M');
  EXPECT_EQ(monthsheet::Entries[1].At(69), ' ');
  EXPECT_EQ(WindowText(72, 11, 3), " M]");
  EXPECT_EQ(monthsheet::Entries[1].length, 71);
}

// Keys typed ahead are taken one a pass, in order.
TEST_F(Editor, KeysTypedAheadActInOrder) {
  Edit(std::nullopt, "he" + kLeft + "a" + kDown + kHome + "lo\r!");
  EXPECT_EQ(monthsheet::Entries[1].View(), At(4, "HA"));
  EXPECT_EQ(monthsheet::Entries[2].View(), At(4, "LO"));
  EXPECT_EQ(monthsheet::Entries[3].View(), At(4, "!"));
  EXPECT_EQ(dataentry::CursorX, 5);
  EXPECT_EQ(dataentry::CursorY, 13);
}

// An idle pass draws nothing and leaves everything where it was; the one after it sleeps until
// a key (here the script has none left, so the wait ends the test's program).
TEST_F(Editor, IdlePassesChangeNothingAndThenSleepUntilAKey) {
  Edit(std::nullopt, "ab");
  const std::string before = console::headless::Dump();
  EXPECT_THROW(
      {
        for (int i = 0; i < 50; ++i) dataentry::EditPass();
      },
      console::headless::ScriptExhausted);
  EXPECT_EQ(console::headless::Dump(), before);
  EXPECT_EQ(dataentry::CursorX, 6);
}

}  // namespace

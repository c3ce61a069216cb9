// The file manager pop-up, opened from the editor.
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/Program.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/DataentryHarness.h"
#include "tests/support/ExtendedKeys.h"

namespace {

namespace keys = console::keys;

using console::headless::AttrAt;
using console::headless::CursorColumn;
using console::headless::CursorRow;
using console::headless::Dump;
using console::headless::ScriptExhausted;
using console::headless::TextAt;
using testsupport::Ext;
using testsupport::FullEntry;
using testsupport::kDown;
using testsupport::kF2;
using testsupport::kUp;

// Index 0 is a filler so that an option's number, 1 to 3, is its index here, its row in the pop-up
// and the `selected` of a HighlightCase.
const char* const kOptions[4] = {"", "Save Entries", "Redo from Start", "Quit QEL Data"};

// A pop-up visit that ends is driven through Edit and More, which expect every key to be consumed.
// A test that must look at the open pop-up calls EditPass itself and lets the script run dry
// inside it.
class FileManager : public testsupport::DataentryTest {
 protected:
  // The sheet of January, the editor started, and `keys` acted on.
  void Edit(const std::string& keys) {
    // The sheet has to exist before the editor starts on it, and a test that wants a month file
    // writes it before calling Edit.
    StartSheet();
    dataentry::StartEditSheet();
    More(keys);
  }
  // Feeds the editor that is already running, so a test can take a dump or read the clock between
  // two batches of keys.
  void More(const std::string& keys) {
    h->Keys(keys);
    EditPassesForTheKeys();
    EXPECT_EQ(h->KeysLeft(), 0u);
  }
};

// Line `row` (1-based) of a screen dump.
std::string Line(const std::string& dump, int row) {
  std::size_t at = 0;
  // Each turn steps past one newline, so row 3 takes two turns. The row must exist: after the last
  // newline find gives npos, and npos + 1 wraps to 0, the first line again.
  for (int r = 1; r < row; ++r) at = dump.find('\n', at) + 1;
  return dump.substr(at, dump.find('\n', at) - at);
}

// The glyphs of screen row `row` of a dump, one string (UTF-8) per cell.
std::vector<std::string> Cells(const std::string& dump, int row) {
  std::vector<std::string> cells;
  for (char ch : Line(dump, row)) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and join the cell its first byte
    // opened. "═" is E2 95 90: E2 opens a cell, 95 and 90 are added to it.
    if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) {
      cells.back().push_back(ch);
    } else {
      cells.emplace_back(1, ch);
    }
  }
  return cells;
}

// `column` is 1-based like the screen, so Join(cells, 40, 11) takes indexes 39 to 49. A row that
// is too short makes at() throw instead of reading past the end.
std::string Join(const std::vector<std::string>& cells, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) text += cells.at(c - 1);
  return text;
}

// The pop-up's text area begins at screen (26, 9): position (x, y) is screen (x + 25, y + 8).
void ExpectHighlighted(int selected) {
  // All three options are checked, so a highlight left behind on the old option fails as surely as
  // one missing from the new. Option 1 is at (5, 3) in the pop-up, which is screen (30, 11).
  for (int option = 1; option <= 3; ++option) {
    SCOPED_TRACE(kOptions[option]);
    const std::string text = kOptions[option];
    EXPECT_EQ(TextAt(30, option + 10, static_cast<int>(text.size())), text);
    // 0x4F is white on red for the lit option, 0x0F white on black for the others.
    const std::uint8_t attr = option == selected ? 0x4F : 0x0F;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      EXPECT_EQ(AttrAt(30 + i, option + 10), attr);
    }
  }
}

struct HighlightCase {
  const char* name;
  std::string keys;  // inside the pop-up
  int selected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name for the parameter.
void PrintTo(const HighlightCase& c, std::ostream* os) {
  *os << c.name;
}

class FileManagerKeys : public FileManager, public ::testing::WithParamInterface<HighlightCase> {};

// The pop-up waits for the key the script no longer has; it is still open.
TEST_P(FileManagerKeys, MoveTheHighlight) {
  StartSheet();
  dataentry::StartEditSheet();
  // One pass is enough for all these keys: F2 opens the pop-up, which reads the rest itself before
  // the pass can return.
  h->Keys(kF2).Keys(GetParam().keys);
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  ExpectHighlighted(GetParam().selected);
  EXPECT_EQ(popup::WindowCount, 2);
}

// The pop-up goes by the byte alone: "P" is 80 and "H" is 72, the second bytes of Down and Up, so
// the capitals move the highlight too. From option 1, "H" wraps to 3. Small "p" is 112 and moves
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FileManagerKeys,
    ::testing::Values(HighlightCase{"OpensOnSave", "", 1}, HighlightCase{"UpWrapsToQuit", kUp, 3},
                      HighlightCase{"UpTwice", kUp + kUp, 2},
                      HighlightCase{"UpThrice", kUp + kUp + kUp, 1},
                      HighlightCase{"Down", kDown, 2}, HighlightCase{"DownTwice", kDown + kDown, 3},
                      HighlightCase{"DownWrapsToSave", kDown + kDown + kDown, 1},
                      HighlightCase{"CapitalP", "P", 2}, HighlightCase{"CapitalH", "H", 3},
                      HighlightCase{"EscDoesNotClose", "\x1b", 1},
                      HighlightCase{"EscThenDown", "\x1b" + kDown, 2},
                      HighlightCase{"OtherKeysOnlyRedraw",
                                    "xp\x01" + Ext(keys::kF1) + Ext(keys::kF10), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileManager, Screen) {
  StartSheet();
  dataentry::StartEditSheet();
  // Esc opens the file manager just as F2 does; the other tests here use F2.
  h->Keys("\x1b");
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  // Frame from (25, 8) to (50, 17), white on black.
  EXPECT_EQ(TextAt(25, 8, 1), "\xc9");
  // TextAt gives the screen's own code page 437 bytes, where C9 and BC are the double-line corners
  // and 18 and 19 the arrows. Dump gives UTF-8 instead.
  EXPECT_EQ(TextAt(50, 17, 1), "\xbc");
  EXPECT_EQ(AttrAt(25, 8), 0x0F);
  EXPECT_EQ(TextAt(31, 9, 12), "FILE MANAGER");
  EXPECT_EQ(AttrAt(31, 9), 0x0E);
  EXPECT_EQ(TextAt(27, 15, 22), "Select using \x18 \x19 keys.");
  EXPECT_EQ(TextAt(26, 16, 23), " SPACE BAR to escape...");
  EXPECT_EQ(AttrAt(27, 15), 0x09);
  EXPECT_EQ(AttrAt(48, 16), 0x09);
  // The 23 characters from column 26 end in column 48, so column 49, the last inside the frame,
  // keeps a different attribute from the text.
  EXPECT_EQ(AttrAt(49, 16), 0x00);
  ExpectHighlighted(1);
}

// Space and Alt+D (0, 32) close the pop-up and do nothing else, whichever option is lit.
struct CloseCase {
  const char* name;
  std::string moves;
  std::string close;
};

class FileManagerClose : public FileManager, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FileManagerClose, DoesNothingElse) {
  Edit("ab");
  // The dump holds attributes as well as characters, so comparing it later proves that the colours
  // under the pop-up came back too.
  const std::string before = Dump();
  More(kF2 + GetParam().moves + GetParam().close);
  EXPECT_EQ(Dump(), before);
  EXPECT_FALSE(dataentry::QuitRequested);
  EXPECT_EQ(monthsheet::Entries[1].View(), FullEntry("AB"));
  // "ab" has not been saved, so an empty directory shows that closing on Save did not write it.
  EXPECT_EQ(dir->List(), "");
  EXPECT_EQ(popup::WindowCount, 1);
  EXPECT_EQ(dataentry::CursorX, 6);
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 13);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FileManagerClose,
    ::testing::Values(CloseCase{"SpaceOnSave", "", " "}, CloseCase{"SpaceOnRedo", kDown, " "},
                      CloseCase{"SpaceOnQuit", kDown + kDown, " "},
                      CloseCase{"AltDOnSave", "", Ext(keys::kAltD)},
                      CloseCase{"AltDOnRedo", kDown, Ext(keys::kAltD)},
                      CloseCase{"AltDOnQuit", kDown + kDown, Ext(keys::kAltD)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileManager, EveryOpeningStartsOnSave) {
  // This visit leaves with Quit lit, 1 + 2 = 3, so a selection carried over to the next opening
  // would show.
  Edit(kF2 + kDown + kDown + " ");
  h->Keys(kF2);
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  ExpectHighlighted(1);
}

TEST_F(FileManager, SaveWritesTheFileAndShowsTheNoteForOneSecond) {
  Edit("hello" + Ext(keys::kDown) + "x");
  const std::string before = Dump();
  const std::uint64_t start = h->Now();
  More(kF2 + "\r");

  std::string expected;
  for (int n = 1; n <= 12; ++n) {
    expected += FullEntry(n == 1 ? "HELLO" : n == 2 ? "     X" : "") + "\r\n";
  }
  EXPECT_EQ(dir->List(), "QELJan.DAT");
  EXPECT_EQ(dir->Read("QELJan.DAT"), expected);
  // Twelve lines of 71 bytes, each with CR and LF: 12 * 73 = 876.
  EXPECT_EQ(expected.size(), 876u);

  // One wait of one second, with the note on screen: columns 40..50 of rows 16..18.
  ASSERT_EQ(h->waits.size(), 1u);
  EXPECT_EQ(h->waits[0].ms, 1000);
  EXPECT_GE(h->Now() - start, 1000u);
  const std::string& note = h->waits[0].dump;
  // The frame's glyphs take three bytes each in UTF-8, so columns must be counted in cells, not
  // bytes.
  const std::vector<std::string> noteTop = Cells(note, 16), noteMiddle = Cells(note, 17),
                                 noteBottom = Cells(note, 18);
  EXPECT_EQ(Join(noteTop, 40, 11), "╔═════════╗");
  EXPECT_EQ(Join(noteMiddle, 40, 11), "║ SAVED   ║");
  EXPECT_EQ(Join(noteBottom, 40, 11), "╚═════════╝");
  // The rest of those rows is the sheet as it was.
  for (int row = 16; row <= 18; ++row) {
    // The file manager covered columns 25 to 50 down to row 17, so a match in columns 25 to 39
    // also shows that it was closed before the note appeared.
    EXPECT_EQ(Join(Cells(note, row), 1, 39), Join(Cells(before, row), 1, 39));
    EXPECT_EQ(Join(Cells(note, row), 51, 30), Join(Cells(before, row), 51, 30));
  }
  // Frame and text area in white on black.
  for (int row = 16; row <= 18; ++row) {
    EXPECT_EQ(Line(note, 26 + row).substr((40 - 1) * 2, 22), "0F0F0F0F0F0F0F0F0F0F0F") << row;
  }

  // Afterwards the sheet, the attribute and the cursor are as they were.
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(console::TextAttr, 0x1F);
  EXPECT_EQ(popup::WindowCount, 1);
  EXPECT_EQ(dataentry::CursorX, 10);
  EXPECT_EQ(dataentry::CursorY, 12);
}

TEST_F(FileManager, RedoBlanksTheSheetAndPutsTheCursorOnLine2) {
  // Written before Edit so that the sheet is loaded from it; the same text is expected in the file
  // at the end, since redo changes only the sheet.
  dir->Write("QELJan.DAT", testsupport::MonthFile(FullEntry("KEPT")));
  Edit(Ext(keys::kPgUp) + Ext(keys::kRight) + Ext(keys::kRight) +
       "abc");  // PgUp, then typing from column 6
  More(kF2 + kDown + "\r");
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(monthsheet::Entries[n], monthsheet::BlankEntry);
    char number[3];
    std::snprintf(number, sizeof number, "%2d", n);
    EXPECT_EQ(testsupport::WindowText(1, n + 10, 74), std::string(number) + "[" + FullEntry(""));
  }
  // Redo moves the cursor's row but keeps its column: 6 plus three typed letters is 9.
  EXPECT_EQ(dataentry::CursorX, 9);
  EXPECT_EQ(dataentry::CursorY, 12);
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(CursorRow(), 14);
  EXPECT_EQ(dir->Read("QELJan.DAT"), testsupport::MonthFile(FullEntry("KEPT")));
  EXPECT_TRUE(monthsheet::FileLoaded);
}

TEST_F(FileManager, QuitEndsTheProgramWithNothingSaved) {
  // The first Enter chooses January, and Up wraps from Save to Quit. The whole program is run
  // here, not single passes, because its exit code and final screen are what is checked.
  h->Keys("\rtyped").Keys(kF2).Keys(kUp).Keys("\r");
  runtime::Outcome outcome = runtime::Run(dataentry::Program);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(dir->List(), "");
  EXPECT_EQ(h->KeysLeft(), 0u);
  // The end leaves row 24 blank and the cursor in the top left corner.
  EXPECT_EQ(TextAt(1, 24, 80), std::string(80, ' '));
  EXPECT_EQ(AttrAt(40, 12), 0x0E);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

}  // namespace

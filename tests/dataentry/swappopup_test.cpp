// The swap pop-up, its number reading, and the line input it reads through.
#include "dataentry/SwapPopup.h"

#include <optional>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "console/LineInput.h"
#include "console/NumberInput.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/Program.h"
#include "dataentry/Variables.h"
#include "dataentry/Windows.h"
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
using testsupport::kF3;

// The swap pop-up's text area: screen columns 21..51, rows 7..17; position (x, y) is screen
// (x + 20, y + 6).
void OpenSwapWindow() {
  bool failed = false;
  popup::OpenWindow(dataentry::kMiddlePopUp, dataentry::kWhiteOnBlack, failed);
  console::TextColor(14);
}
int PopupColumn() {
  return CursorColumn() - 20;
}
int PopupRow() {
  return CursorRow() - 6;
}

struct AnswerCase {
  const char* name;
  std::string typed;           // the lines typed, each ended by CR
  std::optional<long> number;  // what one reading gives
  int column, row;             // where the cursor stands after it, in the pop-up
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class Answers : public testsupport::DataentryTest,
                public ::testing::WithParamInterface<AnswerCase> {};

// One reading from (14, 7): the number it gives and where the cursor is left.
TEST_P(Answers, ReadAsANumber) {
  const AnswerCase& c = GetParam();
  StartMainScreen();
  OpenSwapWindow();
  console::GotoXY(14, 7);
  h->Keys(c.typed);
  EXPECT_EQ(console::ReadNumber(), c.number);
  EXPECT_EQ(PopupColumn(), c.column);
  EXPECT_EQ(PopupRow(), c.row);
  EXPECT_EQ(h->KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(AnswerCase{"Zero", "0\r", 0, 1, 8}, AnswerCase{"Thirteen", "13\r", 13, 1, 8},
                      AnswerCase{"MinusThree", "-3\r", -3, 1, 8}, AnswerCase{"One", "1\r", 1, 1, 8},
                      AnswerCase{"Twelve", "12\r", 12, 1, 8},
                      AnswerCase{"PlusSeven", "+7\r", 7, 1, 8},
                      AnswerCase{"DollarA", "$A\r", 10, 1, 8},
                      AnswerCase{"DollarSmallA", "$a\r", 10, 1, 8},
                      AnswerCase{"FiveBlankSeven", " 5 7\r", 5, 1, 8},
                      AnswerCase{"LeadingZeros", "0009\r", 9, 1, 8},
                      AnswerCase{"SignAlone", "+\r", std::nullopt, 1, 8},
                      AnswerCase{"DollarAlone", "$\r", std::nullopt, 1, 8},
                      AnswerCase{"DigitsThenLetter", "5x\r", std::nullopt, 1, 8},
                      AnswerCase{"Letters", "ab\r", std::nullopt, 1, 8},
                      AnswerCase{"HexDigitsWithoutDollar", "A\r", std::nullopt, 1, 8},
                      AnswerCase{"TwentyDigits", "99999999999999999999\r", std::nullopt, 1, 9},
                      AnswerCase{"LongHex", "$FFFFFFFFFF\r", std::nullopt, 1, 8},
                      AnswerCase{"BeyondSixteenBits", "32768\r", std::nullopt, 1, 8},
                      AnswerCase{"LargestSixteenBits", "32767\r", 32767, 1, 8},
                      AnswerCase{"SmallestSixteenBits", "-32768\r", -32768, 1, 8},
                      AnswerCase{"HexBeyondSixteenBits", "$10000\r", std::nullopt, 1, 8},
                      AnswerCase{"HugeNegative", "-99999999999999999999\r", std::nullopt, 1, 9},
                      AnswerCase{"EmptyLineMovesOneRowDown", "\r4\r", 4, 1, 9},
                      AnswerCase{"BlankLinesThenANumber", "   \r\r 6\r", 6, 1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused answer is asked again at column 14 of the same row and typed over the old one.
TEST_F(Answers, RefusedAnswersAreAskedAgainInPlace) {
  StartMainScreen();
  OpenSwapWindow();
  h->Keys("13\r7\r");
  EXPECT_EQ(dataentry::AskLineNumber(7), 7);
  EXPECT_EQ(TextAt(34, 13, 3), "73 ");
  EXPECT_EQ(AttrAt(34, 13), 0x0E);
  EXPECT_EQ(PopupColumn(), 1);
  EXPECT_EQ(PopupRow(), 8);

  h->Keys("99999999999999999999\r$FFFFFFFFFF\r5x\r+\r0\r\r-3\r12\r");
  EXPECT_EQ(dataentry::AskLineNumber(9), 12);
  // Each refused answer was typed over the one before; the empty line moved the next answer
  // ("-3") to the start of the row below.
  EXPECT_EQ(TextAt(34, 15, 18), "12FFFFFFFFF9999999");
  EXPECT_EQ(TextAt(21, 16, 2), "-3");
  EXPECT_EQ(h->KeysLeft(), 0u);
}

struct LineCase {
  const char* name;
  std::string before;  // a line read first, for recalling
  std::string keys;    // the line to read, ended by CR
  std::string stored;  // the characters it stores, without CR LF
};
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEditing : public testsupport::DataentryTest,
                    public ::testing::WithParamInterface<LineCase> {};

// ReadLine's editing keys: what the line holds and what shows at the cursor.
TEST_P(LineEditing, StoresAndShows) {
  const LineCase& c = GetParam();
  StartMainScreen();
  OpenSwapWindow();
  if (!c.before.empty()) {
    h->Keys(c.before);
    console::ReadLine();
  }
  console::GotoXY(1, 5);
  h->Keys(c.keys);
  const int count = console::ReadLine();
  ASSERT_EQ(count, static_cast<int>(c.stored.size()) + 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(console::LineBuffer), count),
            c.stored + "\r\n");
  // The echo: the stored characters, then blanks where erased ones stood.
  const int shown = std::min<int>(static_cast<int>(c.stored.size()), 31);
  EXPECT_EQ(TextAt(21, 11, shown), c.stored.substr(0, shown));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineEditing,
    ::testing::Values(
        LineCase{"Plain", "", "abc\r", "abc"},
        LineCase{"BackspaceErasesOne", "", "abc\b\bd\r", "ad"},
        LineCase{"CtrlSErasesOne", "", "abc\x13x\r", "abx"},
        LineCase{"BackspaceOnEmptyLine", "", "\b\ba\r", "a"},
        LineCase{"EscErasesAll", "", "abc\x1bxy\r", "xy"},
        LineCase{"CtrlAErasesAll", "", "abc\x01z\r", "z"},
        LineCase{"CtrlDRecallsOne", "hello\r", "\x04\x04y\r", "hey"},
        LineCase{"CtrlFRecallsAll", "hello\r", "\x06\r", "hello"},
        LineCase{"CtrlFRecallsTheRest", "hello\r", "J\x06\r", "Jello"},
        LineCase{"RecallPastThePreviousLine", "hi\r", "\x06\x04\x04!\r", "hi!"},
        LineCase{"ControlsExtendedAndCtrlZIgnored", "",
                 std::string("a\x02\x1a\x07") + Ext(keys::kUp) + Ext(keys::kF1) + "b\r", "ab"},
        LineCase{"HighCharactersStored", "", "\xe9\xff\r", "\xe9\xff"},
        LineCase{"At most126", "", std::string(130, 'w') + "\r", std::string(126, 'w')}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::erase(name, ' ');
      return name;
    });

class Swap : public testsupport::DataentryTest {
 protected:
  void Edit(const std::string& keys) {
    h->Keys(keys);
    EditPassesForTheKeys();
    EXPECT_EQ(h->KeysLeft(), 0u);
  }
  std::string Row(int line) { return testsupport::WindowText(4, line + 10, 71); }
};

TEST_F(Swap, ExchangesLines1And12OnScreenAndInMemory) {
  std::string file;
  for (int n = 1; n <= 12; ++n) file += FullEntry("LINE " + std::to_string(n)) + "\r\n";
  dir->Write("QELJan.DAT", file);
  StartSheet();
  dataentry::StartEditSheet();
  Edit(Ext(keys::kUp) + Ext(keys::kUp) + Ext(keys::kLeft));  // to column 72 of line 10
  const std::string before = Dump();

  Edit(kF3 + "1\r12\r");
  EXPECT_EQ(monthsheet::Entries[1].View(), FullEntry("LINE 12"));
  EXPECT_EQ(monthsheet::Entries[12].View(), FullEntry("LINE 1"));
  EXPECT_EQ(Row(1), FullEntry("LINE 12"));
  EXPECT_EQ(Row(12), FullEntry("LINE 1"));
  // The cursor: column 4 of the row it was on.
  EXPECT_EQ(dataentry::CursorX, 4);
  EXPECT_EQ(dataentry::CursorY, 20);
  EXPECT_EQ(CursorColumn(), 5);
  EXPECT_EQ(CursorRow(), 22);
  EXPECT_EQ(popup::WindowCount, 1);
  EXPECT_EQ(console::TextAttr, 0x1F);

  // Swapping back gives the screen from before, cell for cell, the pop-up's cells included.
  Edit(Ext(keys::kLeft) + Ext(keys::kRight) + Ext(keys::kRight) + Ext(keys::kRight) +
       Ext(keys::kRight) + Ext(keys::kRight));
  Edit(kF3 + "12\r1\r");
  Edit(Ext(keys::kEnd) + Ext(keys::kLeft));
  EXPECT_EQ(Dump(), before);
}

TEST_F(Swap, TheSameNumberTwiceLeavesTheEntry) {
  StartSheet();
  dataentry::StartEditSheet();
  Edit("abc" + kF3 + "1\r1\r");
  EXPECT_EQ(monthsheet::Entries[1].View(), FullEntry("ABC"));
  EXPECT_EQ(Row(1), FullEntry("ABC"));
  EXPECT_EQ(dataentry::CursorX, 4);
}

// A short entry moves to a line that showed a longer one: BlankEntry is written first, so
// nothing of the longer one stays; control bytes in entries show as their glyphs.
TEST_F(Swap, ShortEntriesAndControlBytesAreRedrawnAsCells) {
  dir->Write("QELJan.DAT", std::string("ab\x07\x08\x0a"
                                       "c\r\n") +
                               FullEntry("LONG") + "\r\n");
  StartSheet();
  dataentry::StartEditSheet();
  const std::string sheet = Dump();
  EXPECT_EQ(Row(1).substr(0, 6),
            "ab\x07\x08\x0a"
            "c");
  Edit(kF3 + "1\r2\r");
  EXPECT_EQ(Row(2), std::string("ab\x07\x08\x0a"
                                "c") +
                        std::string(64, ' ') + "]");
  EXPECT_EQ(Row(1), FullEntry("LONG"));
  EXPECT_EQ(monthsheet::Entries[2].length, 6);
  EXPECT_EQ(CursorRow(), 24);
  EXPECT_TRUE(h->Tones().empty());
}

// Ctrl-Break while a number is typed ends the program with exit code 255 and saves nothing.
TEST_F(Swap, CtrlBreakInTheLineInputEndsTheProgram) {
  h->Keys("\rab").Keys(kF3).Keys("5").Break();
  runtime::Outcome outcome = runtime::Run(dataentry::Program);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(dir->List(), "");
  // "^C" and CR LF at the cursor, after the 5; nothing else changed.
  EXPECT_EQ(TextAt(34, 13, 3), "5^C");
  EXPECT_EQ(CursorColumn(), 21);
  EXPECT_EQ(CursorRow(), 14);
}

// The pop-up while it asks: its texts, colours and the echo in yellow.
TEST_F(Swap, Screen) {
  StartSheet();
  dataentry::StartEditSheet();
  h->Keys(kF3).Keys("1\r1");
  EXPECT_THROW(dataentry::EditPass(), ScriptExhausted);
  EXPECT_EQ(TextAt(20, 6, 1), "\xc9");
  EXPECT_EQ(TextAt(52, 18, 1), "\xbc");
  EXPECT_EQ(TextAt(33, 7, 4), "SWAP");
  EXPECT_EQ(AttrAt(33, 7), 0x0E);
  EXPECT_EQ(TextAt(22, 9, 23), "Type in the TWO entries");
  EXPECT_EQ(TextAt(22, 10, 24), "you wish to swap.  Press");
  EXPECT_EQ(TextAt(22, 11, 23), "ENTER after each entry.");
  EXPECT_EQ(AttrAt(22, 10), 0x09);
  EXPECT_EQ(TextAt(23, 13, 12), "Entry 1 :  1");
  EXPECT_EQ(TextAt(23, 15, 12), "Entry 2 :  1");
  EXPECT_EQ(AttrAt(23, 13), 0x0F);
  EXPECT_EQ(AttrAt(34, 13), 0x0E);
  EXPECT_EQ(AttrAt(34, 15), 0x0E);
  EXPECT_EQ(CursorColumn(), 35);
  EXPECT_EQ(CursorRow(), 15);
}

}  // namespace

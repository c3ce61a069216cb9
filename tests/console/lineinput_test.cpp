// Line input: what each editing key leaves in the line buffer and on the screen, its length and
// Ctrl-Break, through the headless front end's script.
#include "console/LineInput.h"

#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "console/headless/Headless.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/HeadlessConsole.h"
#include "tests/support/RowName.h"

namespace {

namespace keys = console::keys;

using console::headless::Headless;
using console::headless::TextAt;
using testsupport::StartHeadlessConsole;

// What each editing key leaves in the buffer and on the screen.
struct EditCase {
  const char* name;
  std::string previous;  // a line read first, for the recall keys
  // Has to end in a carriage return, because ReadLine returns only at Enter.
  std::string keys;
  // Without the CR LF that ReadLine puts after the line; the test adds those two itself.
  std::string stored;
  // Includes the blanks left where characters were erased: 123 with its last character erased
  // shows as 12 and a space.
  std::string shown;
};

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, LeavesTheLineInTheBufferAndOnTheScreen) {
  const EditCase& c = GetParam();
  Headless& h = StartHeadlessConsole();
  // Both lines are queued before anything is read. The first ReadLine takes the script up to the
  // first carriage return and leaves that line in the buffer for the recall keys to draw on.
  if (!c.previous.empty()) h.Keys(c.previous + "\r");
  h.Keys(c.keys);
  if (!c.previous.empty()) console::ReadLine();
  // A fixed row gives each case the same place on the screen, whether or not an earlier line was
  // read and echoed.
  console::GotoXY(1, 10);
  int count = console::ReadLine();
  // The count takes in CR LF, so 12 gives 4.
  EXPECT_EQ(count, static_cast<int>(c.stored.size()) + 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(console::LineBuffer), c.stored.size() + 2),
            c.stored + "\r\n");
  EXPECT_EQ(TextAt(1, 10, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(console::WhereY(), 11) << "Enter echoes CR LF";
  EXPECT_EQ(console::WhereX(), 1);
}

// Recall goes on from the current position in the previous line. With abcd before it, x takes the
// place of a and Ctrl-F brings b, c and d, which gives xbcd. Some literals are split because a hex
// escape swallows every hex digit after it: a 9 written straight after \x1b would become part of
// that escape.
const EditCase kEditCases[] = {
    {"plain", "", "12\r", "12", "12"},
    {"backspace erases one", "", "123\b4\r", "124", "124"},
    {"Ctrl-S erases one", "", "123\x13\r", "12", "12 "},
    {"backspace at the start does nothing", "", "\b\b7\r", "7", "7"},
    {"Esc erases all", "",
     "123\x1b"
     "9\r",
     "9", "9  "},
    {"Ctrl-A erases all", "", "123\x01\r", "", "   "},
    {"Ctrl-D recalls one", "abcd", "\x04\x04\r", "ab", "ab"},
    {"Ctrl-F recalls all", "abcd", "x\x06\r", "xbcd", "xbcd"},
    {"recall stops at the previous length", "ab", "\x06\x04z\r", "abz", "abz"},
    {"control keys and Ctrl-Z ignored", "",
     "a\x1a\x02\x0b"
     "b\r",
     "ab", "ab"},
    {"characters up to 255 are stored", "", "\xe9\xff\r", "\xe9\xff", "\xe9\xff"},
};

// The row names hold spaces and hyphens, which a test name may not, so they go through RowName
// first.
INSTANTIATE_TEST_SUITE_P(Keys, LineEditing, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return testsupport::RowName(info.param.name); });

// Of the 130 characters the last four are dropped. The 126 kept fill indices 0 to 125, then 13 and
// 10 follow at 126 and 127, and the count is 128. The left arrow before the text and Del after it
// change nothing.
TEST(LineInput, ExtendedKeysAreIgnoredAndTheLineHoldsAtMost126) {
  Headless& h = StartHeadlessConsole();
  h.Extended(keys::kLeft).Keys(std::string(130, 'x')).Extended(keys::kDel).Key(keys::kEnter);
  EXPECT_EQ(console::ReadLine(), 128);
  EXPECT_EQ(console::LineBuffer[125], 'x');
  EXPECT_EQ(console::LineBuffer[126], 13);
  EXPECT_EQ(console::LineBuffer[127], 10);
}

// The two digits are already echoed when the break comes, so ^C follows them at column 3. The line
// is never finished with Enter.
TEST(LineInput, BreakEndsTheProgramWith255) {
  runtime::Outcome outcome = runtime::Run([] {
    StartHeadlessConsole().Keys("12").Break();
    console::ReadLine();
  });
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(TextAt(1, 1, 4), "12^C");
}

}  // namespace

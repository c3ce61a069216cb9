// Every screen dataentry shows has rows that show nothing, enough for the fewest rows the
// terminal front end shows its screen on: the whole program runs headless through every screen
// and pop-up, and each screen it waits on is looked at.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "console/terminal/ShortScreen.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/DataentryHarness.h"

namespace {

namespace keys = console::keys;
using testsupport::Ext;

class ShortTerminal : public testsupport::DataentryTest {};

// Whether the headless screen shows the text on any row.
bool ScreenShows(const std::string& text) {
  for (int row = 1; row <= console::kRows; ++row) {
    if (console::headless::TextAt(1, row, console::kColumns).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(ShortTerminal, EveryScreenHasTheRowsTheFewestRowsLeaveOut) {
  int fewest = console::kRows;
  std::string fewestScreen;
  std::set<std::string> seen;
  const char* marks[] = {"Select the month",
                         "Moving Up/Down List",
                         "Type in the TWO entries",
                         "7777777777777777",
                         "FILE MANAGER",
                         " SAVED",
                         "NOTES",
                         "MORE"};
  h->OnShow([&] {
    const int n =
        console::terminal::RowsShowingNothing(console::ScreenMemory(), console::CursorScreenRow());
    if (n < fewest) {
      fewest = n;
      fewestScreen = console::headless::Dump();
    }
    for (const char* mark : marks) {
      if (ScreenShows(mark)) seen.insert(mark);
    }
  });
  // Each step's keys, then a pause, in which the program waits on the screen they lead to.
  auto step = [&](const std::string& bytes) { h->Keys(bytes).Pause(50); };
  h->Pause(50);          // the month grid
  step(Ext(keys::kF1));  // its help
  step(" ");
  step(Ext(keys::kRight) + Ext(keys::kDown));  // the highlight moved
  step("\r");                                  // a month's sheet
  step("notes" + Ext(keys::kUp) + "more");     // typing
  step(Ext(keys::kF1));                        // the editor's help
  step(" ");
  step(Ext(keys::kF3));         // the swap pop-up
  step(std::string(126, '7'));  // a long answer: the pop-up scrolls
  step("\r1\r");
  step("2\r");
  step(Ext(keys::kF10));  // a line cleared
  step(Ext(keys::kF2));   // the file manager
  step(Ext(keys::kDown));
  step(" ");
  step(Ext(keys::kF2) + "\r");                     // saved, with its note
  step(Ext(keys::kF2) + Ext(keys::kDown) + "\r");  // redone from the start
  step(Ext(keys::kF2) + Ext(keys::kUp) + "\r");    // quit: the end screen
  const runtime::Outcome outcome = runtime::Run(dataentry::Program);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(h->KeysLeft(), 0u);
  std::string seenList;
  for (const std::string& mark : seen) seenList += "[" + mark + "]";
  EXPECT_EQ(seen.size(), std::size(marks)) << seenList;
  // As low as the rule allows: no fewer rows would do on the screen with the fewest.
  EXPECT_EQ(fewest, console::kRows - console::terminal::kFewestRows) << fewestScreen;
}

}  // namespace

// The screen the console hands its front end: the frame holds screen memory and the cursor as
// they are, and its version changes with any change to them or to the video mode, and only then.
#include "console/FrontEnd.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/Console.h"
#include "console/ScreenMemory.h"
#include "tests/support/HeadlessConsole.h"
#include "tests/support/RowName.h"

namespace {

// Runs one action at a time on a freshly started console and compares the screens handed out
// before and after it. Each row pairs an action with whether it must give a new version. The later
// frame is then checked against the live console, so a stale frame fails even where the version is
// right.
struct Change {
  const char* what;
  void (*make)();
  bool newVersion;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's text in failures instead
// of raw bytes.
void PrintTo(const Change& c, std::ostream* os) {
  *os << c.what;
}

class HandedScreen : public ::testing::TestWithParam<Change> {};

TEST_P(HandedScreen, VersionChangesWithTheScreenAndTheFrameHoldsIt) {
  const Change& c = GetParam();
  testsupport::StartHeadlessConsole();
  // Writing "ab" from column 3 leaves the cursor at column 5, row 4, which the row that puts it
  // where it stands relies on.
  console::GotoXY(3, 4);
  console::WriteText("ab");
  const console::Screen before = console::CurrentScreen();
  c.make();
  const console::Screen after = console::CurrentScreen();
  EXPECT_EQ(after.version != before.version, c.newVersion);
  // Fatal, because the lines below dereference the frame.
  ASSERT_NE(after.frame, nullptr);
  EXPECT_EQ(std::memcmp(after.frame->cells.data(), console::ScreenMemory(), console::kScreenBytes),
            0);
  EXPECT_EQ(after.frame->cursorColumn, console::CursorScreenColumn());
  EXPECT_EQ(after.frame->cursorRow, console::CursorScreenRow());
  EXPECT_EQ(after.videoMode, console::VideoMode());
  EXPECT_EQ(console::CurrentScreen().version, after.version) << "handed again unchanged";
}

// A row expecting a new version must really alter something: writing a value already there would
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, HandedScreen,
    ::testing::Values(
        Change{"nothing", [] {}, false},
        Change{"the cursor put where it stands", [] { console::GotoXY(5, 4); }, false},
        Change{"a character written", [] { console::WriteText("c"); }, true},
        Change{"the cursor moved", [] { console::GotoXY(1, 1); }, true},
        Change{"screen memory written directly",
               [] { console::ScreenMemory()[console::CellOffset(70, 20)] = 'z'; }, true},
        Change{"an attribute written directly",
               [] { console::ScreenMemory()[console::CellOffset(1, 25) + 1] = 0x1E; }, true},
        Change{"the video mode", [] { console::SetVideoMode(console::kMonoText); }, true}),
    [](const auto& info) { return testsupport::RowName(info.param.what); });

}  // namespace

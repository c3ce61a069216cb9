// Both programs give the terminal back as they found it, played as terminals with their own
// ways: one that keeps autowrap with each screen, one that shows a mode question as text; and a
// break's "^C" is in sight afterwards, once: on the user's screen, or in the last frame where
// the terminal keeps one screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using testsupport::ScreenHas;
using testsupport::SheetShown;
using testsupport::TerminalLike;

struct GivenBackCase {
  const char* name;
  const std::string* program;
  TerminalLike like;
  const char* shown;  // a text the program's screen shows once it waits for keys
};

void PrintTo(const GivenBackCase& c, std::ostream* os) {
  *os << c.name;
}

class GivenBack : public ::testing::TestWithParam<GivenBackCase> {};

TEST_P(GivenBack, TheShellsScreenAndAutowrapAreAsFound) {
  const GivenBackCase& c = GetParam();
  testsupport::TempDir dir;
  PtySession::Options options = testsupport::InDirectory(dir.Path());
  options.like = c.like;
  options.before = "$ qel\r\n";
  PtySession s(*c.program, options);
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, c.shown); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_FALSE(ScreenHas(s, "ppppp"))
      << "questions shown as text are cleared: " << s.Screen().Row(1);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(s.Screen().Row(1), "$ qel" + std::string(75, ' '));
  EXPECT_EQ(s.Screen().Row(2), std::string(80, ' ')) << "nothing left on the shell's screen";
  EXPECT_EQ(s.Screen().CursorColumn(), 1);
  EXPECT_EQ(s.Screen().CursorRow(), 2);
  // The shell's long line goes on to the next row.
  s.Screen().Feed(std::string(85, 'x'));
  EXPECT_EQ(s.Screen().Text(1, 3, 6), "xxxxx ") << "autowrap is on again";
}

// The last frame, with its "^C", went with the alternate screen: the "^C" is on the user's screen
// too, on a line of its own, and the shell's next line under it.
TEST_P(GivenBack, ABreaksCaretCStaysInSightOnALineOfItsOwn) {
  const GivenBackCase& c = GetParam();
  testsupport::TempDir dir;
  PtySession::Options options = testsupport::InDirectory(dir.Path());
  options.like = c.like;
  options.before = "$ qel\r\n";
  PtySession s(*c.program, options);
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, c.shown); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(s.Screen().Row(1), "$ qel" + std::string(75, ' '));
  EXPECT_EQ(s.Screen().Row(2), "^C" + std::string(78, ' '));
  EXPECT_EQ(s.Screen().Row(3), std::string(80, ' '));
  EXPECT_EQ(s.Screen().CursorColumn(), 1);
  EXPECT_EQ(s.Screen().CursorRow(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, GivenBack,
    ::testing::Values(
        GivenBackCase{"DataentryOnKitty", &testsupport::kDataentry, TerminalLike::kKitty, "Jan"},
        GivenBackCase{"SetupOnKitty", &testsupport::kSetup, TerminalLike::kKitty, "Select"},
        GivenBackCase{"DataentryOnZutty", &testsupport::kDataentry, TerminalLike::kZutty, "Jan"},
        GivenBackCase{"SetupOnZutty", &testsupport::kSetup, TerminalLike::kZutty, "Select"}),
    [](const auto& info) { return std::string(info.param.name); });

// GNU screen keeps one screen and says nothing of it: the sheet stays after the end with the
// break's "^C" at its cursor, and no second one under it.
TEST(OneScreen, ABreakLeavesTheSheetWithItsOwnCaretCOnly) {
  testsupport::TempDir dir;
  PtySession::Options options = testsupport::InDirectory(dir.Path());
  options.like = TerminalLike::kGnuScreen;
  options.environment["STY"] = "4242.pts-0.host";
  PtySession s(testsupport::kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return SheetShown(s); }));
  s.Send("Notes");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 13, 8) == " 1[NOTES"; }));
  s.WaitQuiet(50);
  const int column = s.Screen().CursorColumn(), row = s.Screen().CursorRow();
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_EQ(s.Screen().Text(column, row, 2), "^C");
  int caretCs = 0;
  for (int r = 1; r <= s.Screen().Rows(); ++r) {
    const std::string text = s.Screen().Row(r);
    for (std::size_t at = text.find("^C"); at != std::string::npos; at = text.find("^C", at + 2))
      ++caretCs;
  }
  EXPECT_EQ(caretCs, 1);
  EXPECT_EQ(s.Screen().CursorRow(), row + 1);
  EXPECT_EQ(s.Screen().CursorColumn(), 2) << "the first column of the main window";
}

}  // namespace

// The terminal's modes dataentry changes while it runs (the alternate screen, autowrap, the
// cursor, the cursor keys, the keypad), each given back as the terminal reported it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::PtySession;

// The modes dataentry changes, each as the terminal reports it (or not) before, and the state
// it is in after the program has ended.
struct ModeCase {
  const char* name;
  std::string report;  // what the terminal answers to the questions; empty: nothing
  // For each mode, the bytes that set and reset it, and which of them must come last in the
  // output ("" when the mode must never be touched).
  std::string set, reset, last;
};

class ModesGivenBack : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModesGivenBack, AsTheTerminalReportedThem) {
  const ModeCase& c = GetParam();
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path()).Sized(80, 25);
  options.answerQueries = false;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[?66$p") != std::string::npos; }));
  const std::size_t asked = s.Output().find("\x1b[?1036$p");
  ASSERT_NE(asked, std::string::npos);
  // The questions come before any mode is changed.
  EXPECT_LT(asked, s.Output().find("\x1b[?7l"));
  if (!c.report.empty()) s.Send(c.report);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  s.WaitQuiet(50);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  const std::string& out = s.Output();
  const std::size_t set = out.rfind(c.set), reset = out.rfind(c.reset);
  if (c.last.empty()) {
    EXPECT_EQ(set, std::string::npos) << "never set";
    EXPECT_EQ(reset, std::string::npos) << "never reset";
  } else if (c.last == c.set) {
    ASSERT_NE(set, std::string::npos);
    EXPECT_TRUE(reset == std::string::npos || reset < set) << "set last";
  } else {
    ASSERT_NE(reset, std::string::npos);
    EXPECT_TRUE(set == std::string::npos || set < reset) << "reset last";
  }
  EXPECT_FALSE(s.Screen().AltScreen());
}

const std::string kAltSet = "\x1b[?1036h", kAltReset = "\x1b[?1036l";
const std::string kWrapSet = "\x1b[?7h", kWrapReset = "\x1b[?7l";
const std::string kCursorSet = "\x1b[?25h", kCursorReset = "\x1b[?25l";
const std::string kAppCursorSet = "\x1b[?1h", kAppCursorReset = "\x1b[?1l";
const std::string kAppKeypadSet = "\x1b=", kAppKeypadReset = "\x1b>";

INSTANTIATE_TEST_SUITE_P(
    Reports, ModesGivenBack,
    ::testing::Values(
        ModeCase{"altSendsEscapeReportedSetIsNeverTouched", "\x1b[?1036;1$y", kAltSet, kAltReset,
                 ""},
        ModeCase{"altSendsEscapeReportedResetIsSetAndResetAgain", "\x1b[?1036;2$y", kAltSet,
                 kAltReset, kAltReset},
        ModeCase{"altSendsEscapeNotReportedIsNeverTouched", "", kAltSet, kAltReset, ""},
        ModeCase{"altSendsEscapeUnknownToTheTerminalIsNeverTouched", "\x1b[?1036;0$y", kAltSet,
                 kAltReset, ""},
        ModeCase{"autowrapReportedSet", "\x1b[?7;1$y", kWrapSet, kWrapReset, kWrapSet},
        ModeCase{"autowrapReportedReset", "\x1b[?7;2$y", kWrapSet, kWrapReset, kWrapReset},
        ModeCase{"autowrapNotReportedIsOn", "", kWrapSet, kWrapReset, kWrapSet},
        ModeCase{"cursorReportedShown", "\x1b[?25;1$y", kCursorSet, kCursorReset, kCursorSet},
        ModeCase{"cursorReportedHidden", "\x1b[?25;2$y", kCursorSet, kCursorReset, kCursorReset},
        ModeCase{"cursorNotReportedIsShown", "", kCursorSet, kCursorReset, kCursorSet},
        ModeCase{"cursorKeysReportedApplication", "\x1b[?1;1$y", kAppCursorSet, kAppCursorReset,
                 kAppCursorSet},
        ModeCase{"cursorKeysReportedNormal", "\x1b[?1;2$y", kAppCursorSet, kAppCursorReset,
                 kAppCursorReset},
        ModeCase{"cursorKeysNotReportedAreNormal", "", kAppCursorSet, kAppCursorReset,
                 kAppCursorReset},
        ModeCase{"keypadReportedApplication", "\x1b[?66;1$y", kAppKeypadSet, kAppKeypadReset,
                 kAppKeypadSet},
        ModeCase{"keypadReportedNumeric", "\x1b[?66;2$y", kAppKeypadSet, kAppKeypadReset,
                 kAppKeypadReset},
        ModeCase{"keypadNotReportedIsNumeric", "", kAppKeypadSet, kAppKeypadReset,
                 kAppKeypadReset}),
    [](const auto& info) { return std::string(info.param.name); });

// The keypad is in transmit mode while the program runs, so that st's Delete is ESC [ 3 ~.
TEST(Keypad, InTransmitModeWhileTheProgramRuns) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()).Sized(80, 25));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; }));
  // The cursor keys' mode of xterm's transmit string, without its keypad application mode.
  const std::size_t on = s.Output().find("\x1b[?1h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_LT(on, s.Output().find("Jan"));
  EXPECT_EQ(s.Output().find("\x1b="), std::string::npos);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_GT(s.Output().rfind("\x1b[?1l\x1b>"), on);
}

}  // namespace

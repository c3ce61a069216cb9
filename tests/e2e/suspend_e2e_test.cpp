// Job control through the front end's own program under a small job shell: Ctrl-Z a key,
// SIGTSTP and fg, a start in the background, a stop from outside, a shell that is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <string>

#include "tests/support/FrontEndRun.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Cooked;
using testsupport::Exit;
using testsupport::kFrontEndProgram;
using testsupport::kShellScreen;
using testsupport::PtySession;
using testsupport::RowHas;
using testsupport::StartFrontEndProgram;

const std::string kJobShell = QEL_JOB_SHELL;

PtySession::Options UnderTheShell(bool background) {
  PtySession::Options o;
  o.before = kShellScreen;
  if (background) o.arguments.push_back("--background");
  o.arguments.push_back(kFrontEndProgram);
  return o;
}

// Ctrl-Z is a key like any other: the program gets byte 26 and keeps the terminal.
TEST(Suspend, CtrlZIsAKeyAndKeepsTheTerminal) {
  PtySession s(kJobShell, UnderTheShell(false));
  StartFrontEndProgram(s);
  s.Send("x\x1a");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120][26]"); })) << s.Screen().Row(5);
  EXPECT_TRUE(s.Screen().AltScreen());
  EXPECT_FALSE(RowHas(s, 2, "[stopped]"));
  EXPECT_FALSE(Cooked(s));
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Suspend, SigtstpFromOutsideGivesTheTerminalBackAndFgTakesItAgain) {
  PtySession s(kJobShell, UnderTheShell(false));
  StartFrontEndProgram(s);
  s.Send("x");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120]"); }));
  s.SignalForeground(SIGTSTP);
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 2, "$ [stopped]"); })) << s.Screen().Row(2);
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(s.Screen().Text(1, 1, 18), "$ previous command");
  EXPECT_TRUE(Cooked(s));
  s.Signal(SIGUSR1);  // fg
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().AltScreen() && RowHas(s, 1, "READY"); }));
  EXPECT_EQ(s.Screen().Text(1, 5, 5), "[120]");
  EXPECT_FALSE(Cooked(s));
  s.Send("y");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120][121]"); }));
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
}

TEST(Suspend, StartedInTheBackgroundItWaitsForTheForeground) {
  PtySession s(kJobShell, UnderTheShell(true));
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 2, "$ [stopped]"); })) << s.Screen().Row(3);
  EXPECT_FALSE(s.Screen().AltScreen()) << "the terminal is not touched from the background";
  EXPECT_TRUE(Cooked(s));
  s.Signal(SIGUSR1);  // fg
  StartFrontEndProgram(s);
  EXPECT_TRUE(s.Screen().AltScreen());
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Suspend, StoppedAndContinuedFromOutsideItRedraws) {
  PtySession s(kFrontEndProgram, {});
  StartFrontEndProgram(s);
  s.Signal(SIGSTOP);
  s.Screen().Feed("\x1b[2J\x1b[Hscribbled over");
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "READY"); })) << s.Screen().Row(1);
  EXPECT_FALSE(RowHas(s, 1, "scribbled"));
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// The state letter of a process in /proc (R running, S asleep...), or '?' when it is gone.
char ProcessState(pid_t pid) {
  const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST(Suspend, LeftInTheBackgroundByAShellThatIsGoneItSleepsAndEndsOnSigterm) {
  PtySession::Options o;
  o.before = kShellScreen;
  o.arguments = {"--orphaned", kFrontEndProgram};
  PtySession s(kJobShell, o);
  // Asleep in the wait for the foreground, not spinning.
  EXPECT_TRUE(s.WaitFor([&] { return ProcessState(s.Pid()) == 'S'; }, 3000))
      << "state " << ProcessState(s.Pid());
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_EQ(s.Output(), "") << "the terminal is not touched from the background";
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_TRUE(Cooked(s));
}

}  // namespace

// Every way out of dataentry, a key or a signal from outside, gives the terminal back as the
// shell had it, with the exit code or the signal of that way.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/GivenBack.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::ExpectGivenBack;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MainScreenShown;
using testsupport::PtySession;

// Each run starts dataentry on a pseudo-terminal that already holds this shell text, waits for the
// main screen, ends the program by keys or by a signal, and then checks how it ended, what the
// terminal was left with and that the directory is still empty. The rows of the table below give
// one run each, with a fresh directory. The same text is passed to Before and to ExpectGivenBack,
// so both must keep using this one constant. It stops right after the typed command, without a
// line break.
const char kShellScreen[] = "$ ls\r\nQELJan.DAT  notes.txt\r\n$ dataentry";

struct WayOut {
  const char* name;
  std::string keys;  // sent to the program
  int signal;        // or this signal
  // The exit code comes first, then the signal that killed the program: {255, 0} is an ordinary
  // exit, {-1, SIGSEGV} a death by that signal.
  Exit exit;
};

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, GiveTheTerminalBackWithTheExitCode) {
  const WayOut& way = GetParam();
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()).Before(kShellScreen));
  // Without this wait the key or signal could arrive before the program has changed the terminal,
  // and there would be nothing to give back.
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  if (!way.keys.empty()) s.Send(way.keys);
  if (way.signal != 0) s.Signal(way.signal);
  // The second WaitExit only words the failure message; it is evaluated only when the comparison
  // fails.
  EXPECT_EQ(s.WaitExit(), way.exit) << Describe(s.WaitExit(0));
  ExpectGivenBack(s, kShellScreen);
  EXPECT_EQ(dir.List(), "") << "nothing is saved";
}

INSTANTIATE_TEST_SUITE_P(Ends, WaysOut,
                         ::testing::Values(WayOut{"Esc", "\x1b", 0, Exit{0, 0}},
                                           WayOut{"CtrlC", "\x03", 0, Exit{255, 0}},
                                           WayOut{"SIGINT", "", SIGINT, Exit{255, 0}},
                                           WayOut{"SIGTERM", "", SIGTERM, Exit{255, 0}},
                                           WayOut{"SIGHUP", "", SIGHUP, Exit{255, 0}},
                                           WayOut{"SIGQUIT", "", SIGQUIT, Exit{255, 0}},
                                           WayOut{"SIGSEGV", "", SIGSEGV, Exit{-1, SIGSEGV}},
                                           WayOut{"SIGABRT", "", SIGABRT, Exit{-1, SIGABRT}},
                                           WayOut{"SIGXCPU", "", SIGXCPU, Exit{-1, SIGXCPU}},
                                           WayOut{"SIGUSR1", "", SIGUSR1, Exit{-1, SIGUSR1}},
                                           WayOut{"SIGUSR2", "", SIGUSR2, Exit{-1, SIGUSR2}},
                                           WayOut{"SIGALRM", "", SIGALRM, Exit{-1, SIGALRM}},
                                           WayOut{"SIGVTALRM", "", SIGVTALRM, Exit{-1, SIGVTALRM}},
                                           WayOut{"SIGPROF", "", SIGPROF, Exit{-1, SIGPROF}},
                                           WayOut{"SIGTRAP", "", SIGTRAP, Exit{-1, SIGTRAP}},
                                           WayOut{"SIGSYS", "", SIGSYS, Exit{-1, SIGSYS}},
                                           WayOut{"SIGPWR", "", SIGPWR, Exit{-1, SIGPWR}},
                                           WayOut{"FirstRealTimeSignal", "", SIGRTMIN,
                                                  Exit{-1, SIGRTMIN}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

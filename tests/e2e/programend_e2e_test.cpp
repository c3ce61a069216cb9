// How the front end's own program ends in a pseudo-terminal: the run-time error report after
// the terminal is back (or alone in redirected output), and an end before the first wait.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "tests/support/FrontEndRun.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kFrontEndProgram;
using testsupport::kShellScreen;
using testsupport::PtySession;
using testsupport::RowHas;
using testsupport::StartFrontEndProgram;

TEST(RunTimeError, TheReportComesAfterTheTerminalIsBack) {
  PtySession::Options o;
  o.before = kShellScreen;
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
  s.Send("e");
  EXPECT_EQ(s.WaitExit(), (Exit{5, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(s.Screen().Text(1, 1, 18), "$ previous command");
  EXPECT_TRUE(RowHas(s, 2, "Runtime error 005 at 0E2E:")) << s.Screen().Row(2);
  const std::string& out = s.Output();
  EXPECT_GT(out.find("Runtime error"), out.rfind("\x1b[?1049l"));
}

TEST(RunTimeError, RedirectedOutputHoldsOnlyTheReport) {
  testsupport::TempDir dir;
  PtySession::Options o;
  o.stdoutFile = dir.Path() + "/out.txt";
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
  s.Send("e");
  EXPECT_EQ(s.WaitExit(), (Exit{5, 0}));
  const std::string report = dir.Read("out.txt");
  EXPECT_EQ(report.rfind("Runtime error 005 at 0E2E:", 0), 0u) << report;
  EXPECT_EQ(report.size(), std::string("Runtime error 005 at 0E2E:0000.\r\n").size()) << report;
  EXPECT_EQ(s.Output().find("Runtime error"), std::string::npos);
}

// How the typing is kept depends on how the program ends: a crash of its own (a fault, an
// abort) through the crash keeper in the signal handler, the same signal sent from outside
// through the hang-up keeper in the program's own flow. Either way the terminal comes back and
// the signal ends the program.
struct DeadlyEnd {
  const char* name;
  std::string key;  // what makes the program end
  int signal;       // or the signal sent to it from outside
  Exit exit;
  const char* kept;  // the keeper's file left behind
};

void PrintTo(const DeadlyEnd& c, std::ostream* out) {
  *out << c.name;
}

class DeadlyEnds : public ::testing::TestWithParam<DeadlyEnd> {};

TEST_P(DeadlyEnds, KeepTheTypingByTheRightKeeperAndGiveTheTerminalBack) {
  const DeadlyEnd& c = GetParam();
  testsupport::TempDir dir;
  PtySession s(kFrontEndProgram, testsupport::InDirectory(dir.Path()));
  StartFrontEndProgram(s);
  if (!c.key.empty()) s.Send(c.key);
  if (c.signal != 0) s.Signal(c.signal);
  EXPECT_EQ(s.WaitExit(), c.exit) << testsupport::Describe(s.WaitExit(0));
  EXPECT_FALSE(s.Screen().AltScreen()) << "the user's own screen is back";
  EXPECT_EQ(dir.List(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DeadlyEnds,
    ::testing::Values(
        DeadlyEnd{"ARealFault", "!", 0, Exit{-1, SIGSEGV}, "kept-on-crash"},
        DeadlyEnd{"AnAbort", "#", 0, Exit{-1, SIGABRT}, "kept-on-crash"},
        DeadlyEnd{"SIGSEGVFromOutside", "", SIGSEGV, Exit{-1, SIGSEGV}, "kept-on-hang-up"},
        DeadlyEnd{"SIGABRTFromOutside", "", SIGABRT, Exit{-1, SIGABRT}, "kept-on-hang-up"},
        DeadlyEnd{"SIGPWRFromOutside", "", SIGPWR, Exit{-1, SIGPWR}, "kept-on-hang-up"},
        DeadlyEnd{"SIGTERMFromOutside", "", SIGTERM, Exit{255, 0}, "kept-on-hang-up"},
        DeadlyEnd{"SIGINTIsABreak", "", SIGINT, Exit{255, 0}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What the program sent once the terminal is back, in its cooked modes: the line ends as the
// program wrote them (the terminal's output processing adds a CR before each LF). The give-back
// ends with the modes put back once more on the main screen.
std::string AfterGiveBack(const std::string& out) {
  const std::size_t back = out.rfind("\x1b[?1049l");
  std::string rest = out.substr(back == std::string::npos ? 0 : back + 8);
  while (rest.rfind("\x1b[?", 0) == 0) {
    const std::size_t end = rest.find_first_of("hl");
    if (end == std::string::npos) break;
    rest.erase(0, end + 1);
  }
  for (std::size_t at; (at = rest.find("\r\r\n")) != std::string::npos;) rest.erase(at, 1);
  return rest;
}

// A program that ends before it ever waits has never shown its screen: what it wrote appears in
// the shell once the terminal is back, before the run-time error report.
TEST(EndAtOnce, AFailureReportAtTheStartIsShownInTheShell) {
  PtySession::Options o;
  o.before = kShellScreen;
  o.arguments = {"start-failure"};
  PtySession s(kFrontEndProgram, o);
  EXPECT_EQ(s.WaitExit(), (Exit{1, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(s.Screen().Text(1, 1, 18), "$ previous command");
  EXPECT_EQ(s.Screen().Row(2).substr(0, 3), "$  ");
  EXPECT_EQ(s.Screen().Row(3).substr(0, 37), "HERC : Invalid device driver file () ");
  ASSERT_NE(s.Output().find("\x1b[?1049l"), std::string::npos)
      << "the display was asked, so the terminal was taken";
  EXPECT_EQ(AfterGiveBack(s.Output()), "\r\nHERC : Invalid device driver file ()\r\n");
}

TEST(EndAtOnce, TheTextComesAsPlainLinesAndTheReportAfterIt) {
  PtySession::Options o;
  o.before = kShellScreen;
  o.arguments = {"start-error"};
  PtySession s(kFrontEndProgram, o);
  EXPECT_EQ(s.WaitExit(), (Exit{5, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
  const std::string lines = "\u2554\u2550\u2557 caf\u00e9\r\n\r\n\r\n    after a blank row\r\n";
  const std::string out = AfterGiveBack(s.Output());
  EXPECT_EQ(out.substr(0, lines.size()), lines);
  EXPECT_EQ(out.find("Runtime error 005 at 0E2E:"), lines.size()) << out;
  EXPECT_EQ(s.Screen().Text(1, 2, 11), "$ \u2554\u2550\u2557 caf\u00e9 ");
  EXPECT_EQ(s.Screen().Row(3), std::string(80, ' '));
  EXPECT_TRUE(RowHas(s, 5, "    after a blank row")) << s.Screen().Row(5);
  EXPECT_TRUE(RowHas(s, 6, "Runtime error 005 at 0E2E:")) << s.Screen().Row(6);
}

}  // namespace

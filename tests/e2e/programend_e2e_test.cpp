// How the front end's own program ends in a pseudo-terminal: the run-time error report after
// the terminal is back (or alone in redirected output), and an end before the first wait.
#include <gtest/gtest.h>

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

// The terminal front end through a small program of its own in a pseudo-terminal: the display's
// description from the terminal's answers (or none), late answers never typed as keys, one bell
// for each burst of tones, a picture in place of the text screen, keys typed during the probe.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::PtySession;
using testsupport::RowHas;

const std::string kProgram = QEL_FRONTEND_PROGRAM;

// The test picture stands for the `shows`-th time, drawn over the whole window of columns x rows:
// its text at the top left, its blue background up to the bottom-right corner.
bool PictureShown(PtySession& s, int columns, int rows, int shows) {
  const std::string start = "\x1b[?25l\x1b[0m";  // each picture begins on a cleared window
  int count = 0;
  for (std::size_t at = s.Output().find(start); at != std::string::npos;
       at = s.Output().find(start, at + 1))
    ++count;
  const testsupport::VtCell corner = s.Screen().Cell(columns, rows);
  return count == shows && RowHas(s, 1, "PICTURE") && !corner.bgDefault && corner.bg == 0x0000AA;
}

// Starts the program and waits until it is ready for keys.
void Start(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "READY"); })) << s.Screen().Row(1);
}

int ProbeMs(PtySession& s) {
  const std::string row = s.Screen().Row(3);
  return std::stoi(row.substr(row.find("ms=") + 3));
}

TEST(Display, AnAnsweringTerminalEndsTheWaitAtOnce) {
  PtySession::Options o;
  o.environment["SSH_CONNECTION"] = "10.0.0.1 50000 10.0.0.2 22";  // a deadline of a second
  PtySession s(kProgram, o);
  Start(s);
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); })) << s.Screen().Row(2);
  EXPECT_TRUE(RowHas(s, 2, "kitty=0 sixel=0")) << s.Screen().Row(2);
  EXPECT_TRUE(RowHas(s, 2, "colours=16777216 utf8=1 size=80x25")) << s.Screen().Row(2);
  EXPECT_LT(ProbeMs(s), 900) << "the answer ends the wait, not the deadline";
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Display, TakesKittySixelAndCellSizeFromTheAnswers) {
  PtySession::Options o;
  o.answerQueries = false;  // the test answers, as a graphics terminal would
  PtySession s(kProgram, o);
  Start(s);
  const std::size_t mark = s.Mark();
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[c", mark) != std::string::npos; }));
  s.Send("\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;500;800t\x1b[?62;4;22c");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); }));
  EXPECT_TRUE(RowHas(s, 2, "kitty=1 sixel=1 cell=10x20")) << s.Screen().Row(2);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

struct Silent {
  const char* name;
  bool ssh;
  int atLeastMs, belowMs;
};

class SilentTerminal : public ::testing::TestWithParam<Silent> {};

TEST_P(SilentTerminal, TheProbeGivesUpAtItsDeadlineAndLateAnswersAreNoKeys) {
  const Silent& c = GetParam();
  PtySession::Options o;
  o.answerQueries = false;
  o.environment["SSH_CONNECTION"] = c.ssh ? "10.0.0.1 50000 10.0.0.2 22" : "";
  o.environment["SSH_TTY"] = "";
  PtySession s(kProgram, o);
  Start(s);
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); }, 3000));
  EXPECT_GE(ProbeMs(s), c.atLeastMs);
  EXPECT_LT(ProbeMs(s), c.belowMs);
  EXPECT_TRUE(RowHas(s, 2, "kitty=0 sixel=0 cell=0x0")) << s.Screen().Row(2);
  // Whatever of the queries a terminal showed as text is drawn over.
  EXPECT_EQ(s.Screen().Row(4), std::string(80, ' '));
  // The answers come after all, then a key: only the key reaches the program.
  s.Send("\x1b[?62;4c\x1b_Gi=31;OK\x1b\\\x1b[6;20;10tx");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120]"); }));
  EXPECT_EQ(s.Screen().Text(1, 5, 6), "[120] ") << s.Screen().Row(5);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Deadlines, SilentTerminal,
                         ::testing::Values(Silent{"Local", false, 250, 900},
                                           Silent{"OverSsh", true, 950, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Keys, TypedDuringTheProbeAreKeptInOrder) {
  PtySession::Options o;
  o.answerQueries = false;
  PtySession s(kProgram, o);
  Start(s);
  s.Send("dxy\x1b[A");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[72]"); }, 3000)) << s.Screen().Row(5);
  EXPECT_EQ(s.Screen().Text(1, 5, 17), "[120][121][0][72]");
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Tones, OneBellForEachBurst) {
  PtySession s(kProgram, {});
  Start(s);
  s.Send("b");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "BELLS"); }));
  EXPECT_EQ(s.Screen().Bells(), 2);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Picture, ShownInPlaceOfTheTextAndAgainAfterAResize) {
  PtySession s(kProgram, {});
  Start(s);
  s.Send("p");
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 80, 25, 1); })) << s.Screen().Row(1);
  EXPECT_FALSE(RowHas(s, 1, "READY"));
  s.Resize(100, 30);
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 100, 30, 2); })) << s.Screen().Row(1);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 80, 25, 3); })) << s.Screen().Row(1);
  s.Send(" ");
  // The text screen again, drawn whole.
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "TEXT"); })) << s.Screen().Row(5);
  EXPECT_EQ(s.Screen().Text(1, 1, 5), "READY");
  EXPECT_FALSE(RowHas(s, 1, "PICTURE"));
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

}  // namespace

namespace {

const std::string kJobShell = QEL_JOB_SHELL;
const char kShellScreen[] = "$ previous command\r\n$ ";

PtySession::Options UnderTheShell(bool background) {
  PtySession::Options o;
  o.before = kShellScreen;
  if (background) o.arguments.push_back("--background");
  o.arguments.push_back(kProgram);
  return o;
}

bool Cooked(PtySession& s) {
  termios modes{};
  return s.TerminalModes(modes) && (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

// Ctrl-Z is a key like any other: the program gets byte 26 and keeps the terminal.
TEST(Suspend, CtrlZIsAKeyAndKeepsTheTerminal) {
  PtySession s(kJobShell, UnderTheShell(false));
  Start(s);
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
  Start(s);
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
  Start(s);
  EXPECT_TRUE(s.Screen().AltScreen());
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Suspend, StoppedAndContinuedFromOutsideItRedraws) {
  PtySession s(kProgram, {});
  Start(s);
  s.Signal(SIGSTOP);
  s.Screen().Feed("\x1b[2J\x1b[Hscribbled over");
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "READY"); })) << s.Screen().Row(1);
  EXPECT_FALSE(RowHas(s, 1, "scribbled"));
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(RunTimeError, TheReportComesAfterTheTerminalIsBack) {
  PtySession::Options o;
  o.before = kShellScreen;
  PtySession s(kProgram, o);
  Start(s);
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
  PtySession s(kProgram, o);
  Start(s);
  s.Send("e");
  EXPECT_EQ(s.WaitExit(), (Exit{5, 0}));
  const std::string report = dir.Read("out.txt");
  EXPECT_EQ(report.rfind("Runtime error 005 at 0E2E:", 0), 0u) << report;
  EXPECT_EQ(report.size(), std::string("Runtime error 005 at 0E2E:0000.\r\n").size()) << report;
  EXPECT_EQ(s.Output().find("Runtime error"), std::string::npos);
}

TEST(KeyboardProtocol, EscNeedsNoWaitWhereTheTerminalTellsItApart) {
  PtySession::Options o;
  o.answerQueries = false;
  PtySession s(kProgram, o);
  Start(s);
  ASSERT_NE(s.Output().find("\x1b[?u"), std::string::npos);
  const std::size_t mark = s.Mark();
  s.Send("\x1b[?0u");  // the flags: the protocol is there
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[>1u", mark) != std::string::npos; }));
  s.Send("\x1b[27u\x1b[100;3u");  // Esc, Alt+D
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[27][0][32]"); })) << s.Screen().Row(5);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  const std::string& out = s.Output();
  EXPECT_NE(out.find("\x1b[<u", out.rfind("[0][32]")), std::string::npos) << "popped at the end";
}

}  // namespace

namespace {

TEST(Keys, AltWithAStringsFirstByteIsAKeyAndKeysAfterItArrive) {
  PtySession s(kProgram, {});
  Start(s);
  s.Send("\x1b]");  // Alt+]
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[0][27]"); })) << s.Screen().Row(5);
  s.Send("a\x1bPc\x1b");  // a, Alt+Shift+P, c, Esc
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[27][97][0][25][99][27]"); }))
      << s.Screen().Row(5);
  EXPECT_EQ(s.Screen().Text(1, 5, 27), "[0][27][97][0][25][99][27] ");
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Keys, AnAnswerSplitAcrossReadsDuringTheProbeIsNoKeys) {
  PtySession::Options o;
  o.answerQueries = false;
  o.environment["SSH_CONNECTION"] = "10.0.0.1 50000 10.0.0.2 22";  // a deadline of a second
  PtySession s(kProgram, o);
  Start(s);
  const std::size_t mark = s.Mark();
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[c", mark) != std::string::npos; }));
  s.Send("\x1b");
  s.Pump(60);          // the rest of the answer comes later than the Esc timeout,
  s.Signal(SIGWINCH);  // and the program wakes in between
  s.Pump(20);
  s.Send("[?62;4c");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); })) << s.Screen().Row(3);
  EXPECT_LT(ProbeMs(s), 900) << "the answer ended the wait";
  s.Send("x");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120]"); })) << s.Screen().Row(5);
  EXPECT_EQ(s.Screen().Text(1, 5, 6), "[120] ");
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// tmux and screen take the kitty graphics query's string for a pane title: it is not sent them.
struct Multiplexer {
  const char* name;
  const char* term;
  const char* tmux;
  const char* sty;
  bool kittyQuery;
};

class UnderAMultiplexer : public ::testing::TestWithParam<Multiplexer> {};

TEST_P(UnderAMultiplexer, TheKittyQueryGoesOnlyToOtherTerminals) {
  const Multiplexer& c = GetParam();
  PtySession::Options o;
  o.environment["TERM"] = c.term;
  o.environment["TMUX"] = c.tmux;
  o.environment["STY"] = c.sty;
  PtySession s(kProgram, o);
  Start(s);
  const std::size_t mark = s.Mark();
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); })) << s.Screen().Row(3);
  const std::string sent = s.Output().substr(mark);
  EXPECT_EQ(sent.find("\x1b_G") != std::string::npos, c.kittyQuery);
  EXPECT_NE(sent.find("\x1b[14t\x1b[c"), std::string::npos) << "the other queries still go";
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, UnderAMultiplexer,
    ::testing::Values(Multiplexer{"Xterm", "xterm-256color", "", "", true},
                      Multiplexer{"TmuxVariable", "xterm-256color", "/tmp/tmux-0/default,7,0", "",
                                  false},
                      Multiplexer{"TmuxTerm", "tmux-256color", "", "", false},
                      Multiplexer{"ScreenTerm", "screen.xterm-256color", "", "", false},
                      Multiplexer{"ScreenVariable", "xterm", "", "1234.pts-0.host", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Picture, HidesTheCursorUntilTheTextIsBack) {
  PtySession s(kProgram, {});
  Start(s);
  EXPECT_TRUE(s.Screen().CursorVisible());
  s.Send("p");
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 80, 25, 1); })) << s.Screen().Row(1);
  EXPECT_FALSE(s.Screen().CursorVisible());
  s.Resize(100, 30);
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 100, 30, 2); })) << s.Screen().Row(1);
  EXPECT_FALSE(s.Screen().CursorVisible());
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 80, 25, 3); })) << s.Screen().Row(1);
  s.Send(" ");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "TEXT"); })) << s.Screen().Row(5);
  EXPECT_TRUE(s.Screen().CursorVisible());
  s.Send("p");
  ASSERT_TRUE(s.WaitFor([&] { return PictureShown(s, 80, 25, 4); })) << s.Screen().Row(1);
  EXPECT_FALSE(s.Screen().CursorVisible());
  s.Signal(SIGTERM);  // ends on the picture: the give-back shows the cursor
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_TRUE(s.Screen().CursorVisible());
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
  o.arguments = {"--orphaned", kProgram};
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

// What the program sent once the terminal is back, in its cooked modes: the line ends as the
// program wrote them (the terminal's output processing adds a CR before each LF).
std::string AfterGiveBack(const std::string& out) {
  const std::size_t back = out.rfind("\x1b[?1049l");
  std::string rest = out.substr(back == std::string::npos ? 0 : back + 8);
  for (std::size_t at; (at = rest.find("\r\r\n")) != std::string::npos;) rest.erase(at, 1);
  return rest;
}

// A program that ends before it ever waits has never shown its screen: what it wrote appears in
// the shell once the terminal is back, before the run-time error report.
TEST(EndAtOnce, AFailureReportAtTheStartIsShownInTheShell) {
  PtySession::Options o;
  o.before = kShellScreen;
  o.arguments = {"start-failure"};
  PtySession s(kProgram, o);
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
  PtySession s(kProgram, o);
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

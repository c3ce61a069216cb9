// The display's description, through the front end's own program in a pseudo-terminal: what the
// terminal's answers say (or that none came by the probe's deadline), late answers never typed as
// keys, and the kitty query kept from terminal multiplexers.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FrontEndRun.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"

namespace {

using testsupport::Exit;
using testsupport::kFrontEndProgram;
using testsupport::ProbeMs;
using testsupport::PtySession;
using testsupport::RowHas;
using testsupport::StartFrontEndProgram;

TEST(Display, AnAnsweringTerminalEndsTheWaitAtOnce) {
  PtySession::Options o;
  o.environment["SSH_CONNECTION"] = "10.0.0.1 50000 10.0.0.2 22";  // a deadline of a second
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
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
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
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
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); }, 8000));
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
                         ::testing::Values(Silent{"Local", false, 950, 2900},
                                           Silent{"OverSsh", true, 2950, 7000}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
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

}  // namespace

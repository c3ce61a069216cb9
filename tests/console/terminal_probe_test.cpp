// The probe's pure parts: the rules that choose the colours and UTF-8 from the environment and
// terminfo, that tell a multiplexer, and that read the terminal's answers to the queries.
#include <gtest/gtest.h>

#include "console/terminal/Probe.h"

namespace console::terminal {
namespace {

TEST(Probe, ChoosesColours) {
  const struct {
    const char* term;
    const char* colorterm;
    int terminfo;
    bool direct;
    ColourMode mode;
  } cases[] = {
      {"xterm-256color", "truecolor", 256, false, ColourMode::kTrueColour},
      {"xterm-256color", "24bit", 256, false, ColourMode::kTrueColour},
      {"xterm-direct", "", 16777216, true, ColourMode::kTrueColour},
      {"xterm-256color", "", 256, false, ColourMode::kIndexed256},
      {"xterm-16color", "", 16, false, ColourMode::kAnsi16},
      {"xterm", "", 8, false, ColourMode::kAnsi8},
      {"linux", "", 8, false, ColourMode::kAnsi8},
      {"vt100", "", 0, false, ColourMode::kMonochrome},
      {"dumb", "", -1, false, ColourMode::kMonochrome},
      {"", "", -1, false, ColourMode::kAnsi16},  // TERM unset: an unknown type
      {"unknown-256color", "", -1, false, ColourMode::kIndexed256},
      {"unknown", "", -1, false, ColourMode::kAnsi16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColours(c.term, c.colorterm, c.terminfo, c.direct), c.mode) << c.term;
  }
}

TEST(Probe, LocaleDecidesUtf8) {
  EXPECT_TRUE(LocaleIsUtf8(nullptr, nullptr, "C.UTF-8"));
  EXPECT_TRUE(LocaleIsUtf8(nullptr, nullptr, "en_GB.utf8"));
  EXPECT_TRUE(LocaleIsUtf8("", "de_DE.UTF-8", "C"));
  EXPECT_FALSE(LocaleIsUtf8("C", "de_DE.UTF-8", "en_US.UTF-8"));  // LC_ALL wins
  EXPECT_FALSE(LocaleIsUtf8(nullptr, nullptr, "en_US.ISO-8859-1"));
  EXPECT_FALSE(LocaleIsUtf8(nullptr, nullptr, nullptr));
}

TEST(Probe, TakesTheTerminalsAnswers) {
  pictures::DisplayInfo d;
  d.columns = 80;
  d.rows = 25;
  EXPECT_FALSE(TakeAnswer("\x1b_Gi=31;OK\x1b\\", d));
  EXPECT_TRUE(d.kittyGraphics);
  EXPECT_FALSE(TakeAnswer("\x1b[6;20;10t", d));
  EXPECT_EQ(d.cellHeightPx, 20);
  EXPECT_EQ(d.cellWidthPx, 10);
  EXPECT_FALSE(TakeAnswer("\x1b[4;500;800t", d));  // the cell size is known already
  EXPECT_EQ(d.cellWidthPx, 10);
  EXPECT_TRUE(TakeAnswer("\x1b[?62;4;22c", d));
  EXPECT_TRUE(d.sixel);

  pictures::DisplayInfo e;
  e.columns = 80;
  e.rows = 25;
  EXPECT_FALSE(TakeAnswer("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", e));
  EXPECT_FALSE(e.kittyGraphics);
  EXPECT_FALSE(TakeAnswer("\x1b[4;400;640t", e));
  EXPECT_EQ(e.cellHeightPx, 16);
  EXPECT_EQ(e.cellWidthPx, 8);
  EXPECT_TRUE(TakeAnswer("\x1b[?1;2c", e));
  EXPECT_FALSE(e.sixel);
  EXPECT_TRUE(IsKeyboardProtocolAnswer("\x1b[?0u"));
  EXPECT_FALSE(IsKeyboardProtocolAnswer("\x1b[?1;2c"));
}

TEST(Probe, TmuxAndScreenAreNotSentTheKittyQuery) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    bool multiplexer;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, false},
      {"xterm-kitty", "", "", false},
      {"xterm-256color", "/tmp/tmux-0/default,42,0", nullptr, true},
      {"tmux-256color", nullptr, nullptr, true},
      {"screen", nullptr, nullptr, true},
      {"screen.xterm-256color", nullptr, nullptr, true},
      {"xterm", nullptr, "1234.pts-0.host", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnderMultiplexer(c.term, c.tmux, c.sty), c.multiplexer) << c.term;
  }
  EXPECT_EQ(GraphicsQueries(false),
            "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[14t\x1b[c");
  EXPECT_EQ(GraphicsQueries(true), "\x1b[16t\x1b[14t\x1b[c");
}

// How long a terminal's answers are waited for, by what its link has shown.
TEST(Probe, TheWaitForAnswersFitsTheLink) {
  const struct {
    const char* link;
    int roundTripMs;
    bool ssh;
    int waitMs;
  } cases[] = {
      {"no answer yet, locally", -1, false, kFirstAnswerMs},
      {"no answer yet, over SSH", -1, true, kFirstAnswerOverSshMs},
      {"a local terminal", 2, false, kLeastAnswerMs},
      {"a link of 150 ms each way", 300, true, 900},
      {"a link of 800 ms each way", 1600, true, 4800},
      {"a terminal that answered in 60 s", 60000, false, kMostAnswerMs},
  };
  for (const auto& c : cases) EXPECT_EQ(AnswerWaitMs(c.roundTripMs, c.ssh), c.waitMs) << c.link;
}

// Times below are a clock of the test's own: the rules never read the real one.
TEST(Owed, BatchesAreAnsweredInOrderAndTheFirstAnswerSetsTheRoundTrip) {
  Owed owed(true);
  EXPECT_FALSE(owed.Waiting(0));
  EXPECT_EQ(owed.GiveUpAt(), 0);
  owed.Asked(1000);  // the modes' questions
  owed.Asked(1010);  // the graphics questions
  EXPECT_EQ(owed.Count(), 2u);
  EXPECT_EQ(owed.GiveUpAt(), 1010 + kFirstAnswerOverSshMs);
  EXPECT_TRUE(owed.Waiting(2500));
  owed.FenceCame(2600);  // 800 ms each way
  EXPECT_EQ(owed.RoundTripMs(), 1600);
  EXPECT_EQ(owed.GiveUpAt(), 1010 + 4800);
  EXPECT_TRUE(owed.Waiting(2605));
  owed.FenceCame(2610);
  EXPECT_FALSE(owed.Any());
  EXPECT_FALSE(owed.Waiting(2610));
  owed.FenceCame(2700);  // asked by nobody: nothing changes
  EXPECT_EQ(owed.RoundTripMs(), 1600);
}

TEST(Owed, AnAnswerAfterItsBatchWasGivenUpSaysNothingOfTheLink) {
  Owed owed(false);
  owed.Asked(0);
  EXPECT_FALSE(owed.Waiting(kFirstAnswerMs));
  owed.FenceCame(kFirstAnswerMs + 4000);
  EXPECT_EQ(owed.RoundTripMs(), -1);
  owed.Asked(6000);
  owed.FenceCame(6005);
  EXPECT_EQ(owed.RoundTripMs(), 5);
  owed.Asked(7000);
  EXPECT_EQ(owed.GiveUpAt(), 7000 + kLeastAnswerMs);
}

}  // namespace
}  // namespace console::terminal

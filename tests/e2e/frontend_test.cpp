// The terminal front end through a small program of its own in a pseudo-terminal: the display's
// description from the terminal's answers (or none), late answers never typed as keys, one bell
// for each burst of tones, a picture in place of the text screen, keys typed during the probe.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/Pty.h"

namespace {

using e2e::Exit;
using e2e::PtySession;

const std::string kProgram = QEL_FRONTEND_PROGRAM;

bool RowHas(PtySession& s, int row, const std::string& text) {
  return s.Screen().Row(row).find(text) != std::string::npos;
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
  PtySession s(kProgram, {});
  Start(s);
  s.Send("d");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 3, "ms="); })) << s.Screen().Row(2);
  EXPECT_TRUE(RowHas(s, 2, "kitty=0 sixel=0")) << s.Screen().Row(2);
  EXPECT_TRUE(RowHas(s, 2, "colours=16777216 utf8=1 size=80x25")) << s.Screen().Row(2);
  EXPECT_LT(ProbeMs(s), 250);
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
                         ::testing::Values(Silent{"Local", false, 250, 700},
                                           Silent{"OverSsh", true, 900, 1600}),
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
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "PICTURE 80x25 #1"); })) << s.Screen().Row(1);
  EXPECT_FALSE(RowHas(s, 1, "READY"));
  s.Resize(100, 30);
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "PICTURE 100x30 #2"); })) << s.Screen().Row(1);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "PICTURE 80x25 #3"); })) << s.Screen().Row(1);
  s.Send(" ");
  // The text screen again, drawn whole.
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "TEXT"); })) << s.Screen().Row(5);
  EXPECT_EQ(s.Screen().Text(1, 1, 5), "READY");
  EXPECT_FALSE(RowHas(s, 1, "PICTURE"));
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

}  // namespace

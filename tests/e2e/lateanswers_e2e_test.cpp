// Both programs on a slow link: the test plays a terminal that answers the programs' questions
// only once it has seen them, after a delay (0 to 800 ms, as over SSH across the world), whole or
// split in parts 40 ms apart. An answer is never read as keys, however late it comes; a program
// that ends before the answers came waits for them, so that none reaches the shell; setup takes
// the picture from the answers. The tests order events by what the programs send, never by the
// clock: the delays only make the answers late.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kDataentry;
using testsupport::kSetup;
using testsupport::PtySession;

// The question that ends every batch of questions, and the end of the give-back.
constexpr char kFence[] = "\x1b[c";
constexpr char kGivenBack[] = "\x1b[?1049l";

// What a sixel terminal answers to the questions on taking the terminal (the modes, then the
// device attributes) and to setup's graphics questions (the cell size, the device attributes).
constexpr char kModesAnswer[] =
    "\x1b[?1036;2$y\x1b[?7;1$y\x1b[?25;1$y\x1b[?1;2$y\x1b[?66;2$y\x1b[?62;4;22c";
constexpr char kGraphicsAnswer[] = "\x1b[6;20;10t\x1b[?62;4;22c";

struct Link {
  const char* name;
  int delayMs;  // from the question seen to the answer sent
  bool split;   // the answer in three parts, 40 ms apart, each cut inside a sequence
};

void PrintTo(const Link& c, std::ostream* os) {
  *os << c.name;
}

// The test answers, as the terminal at the link's far end.
PtySession::Options OverTheLink(const testsupport::TempDir& dir) {
  return testsupport::InDirectory(dir.Path())
      .Unanswering()
      .Env("SSH_CONNECTION", "10.0.0.1 50000 10.0.0.2 22")
      .Before("$ ");
}

// Waits for the fence after `from` in what the program sent; the position after it.
std::size_t WaitForFence(PtySession& s, std::size_t from) {
  std::size_t at = std::string::npos;
  EXPECT_TRUE(s.WaitFor([&] { return (at = s.Output().find(kFence, from)) != std::string::npos; }))
      << "the question never came";
  return at == std::string::npos ? s.Output().size() : at + 3;
}

void Answer(PtySession& s, const Link& c, const std::string& answer) {
  s.Pump(c.delayMs);
  if (!c.split) {
    s.Send(answer);
    return;
  }
  const std::size_t third = answer.size() / 3;
  s.Send(answer.substr(0, third));
  s.Pump(40);
  s.Send(answer.substr(third, third));
  s.Pump(40);
  s.Send(answer.substr(2 * third));
}

class SlowLink : public ::testing::TestWithParam<Link> {};

// Esc at once: the program ends only after the answers came, and takes them as answers.
TEST_P(SlowLink, DataentryLeftAtOnceWaitsForTheAnswersBeforeTheGiveBack) {
  const Link& c = GetParam();
  testsupport::TempDir dir;
  PtySession s(kDataentry, OverTheLink(dir));
  WaitForFence(s, 0);
  s.Send("\x1b");
  s.Pump(c.delayMs);
  EXPECT_EQ(s.Output().find(kGivenBack), std::string::npos) << "given back with answers owed";
  Answer(s, {c.name, 0, c.split}, kModesAnswer);
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_NE(s.Output().find(kGivenBack), std::string::npos);
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(dir.List(), "") << "no month file written";
}

// A signal that ends the program by its default (after the terminal is given back) at once:
// the handler reads the late answers away before the terminal's modes come back, so that the
// shell does not echo them.
TEST_P(SlowLink, DataentryEndedByASignalAtOnceLeavesNoAnswerToTheShell) {
  const Link& c = GetParam();
  testsupport::TempDir dir;
  PtySession s(kDataentry, OverTheLink(dir));
  WaitForFence(s, 0);
  s.Signal(SIGPWR);
  Answer(s, c, kModesAnswer);
  EXPECT_EQ(s.WaitExit(), (Exit{-1, SIGPWR}));
  EXPECT_FALSE(s.Screen().AltScreen());
  EXPECT_EQ(s.Screen().Row(1), "$" + std::string(79, ' '))
      << "no answer echoed on the shell's line";
  EXPECT_EQ(s.Screen().CursorColumn(), 3);
  EXPECT_EQ(s.Screen().CursorRow(), 1);
}

// setup with no key pressed: the late answers choose the sixel picture and write nothing.
TEST_P(SlowLink, SetupTakesThePictureFromLateAnswersAndNoneOfThemAsKeys) {
  const Link& c = GetParam();
  testsupport::TempDir dir;
  PtySession s(kSetup, OverTheLink(dir));
  const std::size_t modesAsked = WaitForFence(s, 0);
  WaitForFence(s, modesAsked);  // the graphics questions
  Answer(s, c, kModesAnswer);
  Answer(s, c, kGraphicsAnswer);
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Output().find("\x1b\\", s.Output().find("\x1bP")) != std::string::npos;
  })) << "no sixel picture";
  s.WaitQuiet(200);
  EXPECT_TRUE(s.Running());
  EXPECT_EQ(dir.List(), "") << "no qel.ini without a key";
  s.Send("3");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Delays, SlowLink,
    ::testing::Values(Link{"At0msWhole", 0, false}, Link{"At0msSplit", 0, true},
                      Link{"At50msWhole", 50, false}, Link{"At50msSplit", 50, true},
                      Link{"At300msWhole", 300, false}, Link{"At300msSplit", 300, true},
                      Link{"At800msWhole", 800, false}, Link{"At800msSplit", 800, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A slow link that does not say it is one (no SSH variables): the answers come later than the
// probe waits, and setup is left at once; it ends only once they came.
TEST(SlowLink, SetupLeftAtOnceWithoutSshVariablesWaitsForTheAnswersBeforeTheGiveBack) {
  testsupport::TempDir dir;
  auto options = OverTheLink(dir);
  options.environment["SSH_CONNECTION"] = "";
  PtySession s(kSetup, options);
  const std::size_t modesAsked = WaitForFence(s, 0);
  WaitForFence(s, modesAsked);
  s.Send("\x1b");
  s.Pump(1200);  // past the probe's second for a terminal not yet heard from
  EXPECT_EQ(s.Output().find(kGivenBack), std::string::npos) << "given back with answers owed";
  Answer(s, {"late", 0, true}, kModesAnswer);
  Answer(s, {"late", 0, true}, kGraphicsAnswer);
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_NE(s.Output().find(kGivenBack), std::string::npos);
  EXPECT_EQ(dir.Read("qel.ini"), "0");
}

// Answers that come only after setup gave up on them (it shows the question as text), split
// across reads: still no key, nothing written, and the picture they say is drawn.
TEST(SlowLink, SetupTakesNoAnswerAfterItsDeadlineAsKeys) {
  testsupport::TempDir dir;
  auto options = OverTheLink(dir);
  options.environment["SSH_CONNECTION"] = "";
  PtySession s(kSetup, options);
  auto questionAsText = [&] {
    for (int row = 1; row <= 12; ++row)
      if (s.Screen().Row(row).find("Select by number...") != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(s.WaitFor(questionAsText, 8000));
  Answer(s, {"late", 0, true}, kModesAnswer);
  // Cut right after its CSI: Esc [ alone would be Alt+[ once quiet, and "6;20;10t" then types 2.
  const std::string graphics = kGraphicsAnswer;
  s.Send(graphics.substr(0, 2));
  s.Pump(60);
  s.Send(graphics.substr(2));
  // The answers still choose the picture: the question is drawn again in sixel.
  EXPECT_TRUE(s.WaitFor(
      [&] { return s.Output().find("\x1b\\", s.Output().find("\x1bP")) != std::string::npos; }));
  s.WaitQuiet(200);
  EXPECT_TRUE(s.Running());
  EXPECT_EQ(dir.List(), "") << "no qel.ini without a key";
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "0");
}

}  // namespace

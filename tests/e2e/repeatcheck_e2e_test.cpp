// Repeats (CSI b) only where the terminal showed it makes them: terminals that call themselves
// xterm without repeating (mosh among them) would show a frame line as its first character. The
// test plays the terminal and answers the check on taking it; the frame lines are whole either
// way, and the repeat is in the bytes only where the answer proved it.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kDataentry;
using testsupport::PtySession;

struct Check {
  const char* name;
  const char* answer;  // the cursor's place after the check, then the fence's answer
  bool repeats;
};

void PrintTo(const Check& c, std::ostream* os) {
  *os << c.name;
}

class RepeatCheck : public ::testing::TestWithParam<Check> {};

TEST_P(RepeatCheck, FrameLinesAreWholeAndRepeatedOnlyWhereTheTerminalRepeats) {
  const Check& c = GetParam();
  testsupport::TempDir dir;
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.answerQueries = false;  // the test answers
  o.environment["TERM"] = "xterm-256color";
  PtySession s(kDataentry, o);
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[?6n") != std::string::npos; }))
      << "a terminal whose entry says it repeats is asked whether it does";
  const std::size_t mark = s.Mark();
  s.Send(c.answer);
  ASSERT_TRUE(
      s.WaitFor([&] { return s.Screen().Row(1).find("QEL DATA ENTRY") != std::string::npos; }));
  s.WaitQuiet(100);
  const std::string frameLine = "\u2554" + [] {
    std::string line;
    for (int k = 0; k < 77; ++k) line += "\u2550";
    return line;
  }() + "\u2557";
  // The emulator repeats as xterm does, so the screen shows whole lines whatever the bytes.
  EXPECT_NE(s.Screen().Row(2).find(frameLine), std::string::npos) << s.Screen().Row(2);
  const bool repeated = std::regex_search(s.Output().substr(mark), std::regex("\x1b\\[[0-9]+b"));
  EXPECT_EQ(repeated, c.repeats);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RepeatCheck,
    ::testing::Values(Check{"TerminalThatRepeats", "\x1b[?1;4R\x1b[?62;22c", true},
                      Check{"TerminalThatIgnoresTheRepeat", "\x1b[?1;2R\x1b[?62;22c", false},
                      Check{"TerminalThatDoesNotSayWhereTheCursorIs", "\x1b[?62;22c", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal known by its own name not to repeat, though its entry says it does, is not asked
// and gets no repeats.
TEST(KnownNotToRepeat, IsNotAskedAndGetsNoRepeats) {
  testsupport::TempDir dir;
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.environment["TERM"] = "xterm-256color";
  o.environment["TERMINAL_EMULATOR"] = "JetBrains-JediTerm";
  PtySession s(kDataentry, o);
  ASSERT_TRUE(
      s.WaitFor([&] { return s.Screen().Row(1).find("QEL DATA ENTRY") != std::string::npos; }));
  s.WaitQuiet(100);
  EXPECT_EQ(s.Output().find("\x1b[?6n"), std::string::npos);
  EXPECT_FALSE(std::regex_search(s.Output(), std::regex("\x1b\\[[0-9]+b")));
  EXPECT_NE(s.Screen().Row(2).find("\u2554\u2550\u2550"), std::string::npos) << s.Screen().Row(2);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

}  // namespace

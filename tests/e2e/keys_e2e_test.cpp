// Keys through the front end's own program in a pseudo-terminal: CSI P is F1 under the kitty
// keyboard protocol and Delete everywhere else; keys typed during the probe kept in order; Esc
// at once where the keyboard protocol tells it apart; Alt with a string's first byte; an answer
// split across reads is no keys.
#include <gtest/gtest.h>
#include <signal.h>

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

// The keys the program receives, as it echoes them on row 5, after CSI P typed on a terminal of
// type `term`; kittyProtocol: the terminal answers the keyboard protocol's question as kitty
// does, and the program switches the protocol on first.
std::string KeysAfterCsiP(const std::string& term, bool kittyProtocol) {
  PtySession::Options o;
  o.environment["TERM"] = term;
  PtySession s(kFrontEndProgram, o);
  EXPECT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "READY"); })) << s.Screen().Row(1);
  if (kittyProtocol) {
    const std::size_t mark = s.Mark();
    s.Send("\x1b[?0u");
    EXPECT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[>1u", mark) != std::string::npos; }));
  }
  s.Send(
      "\x1b[P"
      "x");
  EXPECT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120]"); })) << s.Screen().Row(5);
  const std::string keys = s.Screen().Row(5);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  return keys.substr(0, keys.find("[120]"));
}

TEST(TerminalKeys, CsiPIsDeleteWithoutTheKeyboardProtocol) {
  for (const char* term : {"st-256color", "xterm", "xterm-kitty"}) {
    EXPECT_EQ(KeysAfterCsiP(term, false), "[0][83]") << term;
  }
}

TEST(TerminalKeys, CsiPIsF1UnderTheKeyboardProtocol) {
  EXPECT_EQ(KeysAfterCsiP("xterm-kitty", true), "[0][59]");
}

TEST(Keys, TypedDuringTheProbeAreKeptInOrder) {
  PtySession::Options o;
  o.answerQueries = false;
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
  s.Send("dxy\x1b[A");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[72]"); }, 3000)) << s.Screen().Row(5);
  EXPECT_EQ(s.Screen().Text(1, 5, 17), "[120][121][0][72]");
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(KeyboardProtocol, EscNeedsNoWaitWhereTheTerminalTellsItApart) {
  PtySession::Options o;
  o.answerQueries = false;
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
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

TEST(Keys, AltWithAStringsFirstByteIsAKeyAndKeysAfterItArrive) {
  PtySession s(kFrontEndProgram, {});
  StartFrontEndProgram(s);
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
  PtySession s(kFrontEndProgram, o);
  StartFrontEndProgram(s);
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

}  // namespace

// dataentry with the keys of terminals that send them their own way: the keypad Enter of
// alacritty and tmux (LF) is Enter on the grid, in the editor, the file manager and the swap
// pop-up, and a pasted line end one Enter; elsewhere LF (Ctrl-J) is no Enter. urxvt's Alt with a
// special key (Esc and the key's sequence in one write) is Alt with that key; elsewhere Esc and a
// key delivered together are Esc and the key. An Enter typed before the start is Enter. st's Delete
// and its other editing keys with the keypad numeric are the PC's keys, never F1.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/MonthFileBytes.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kDataentry;
using testsupport::PtySession;

PtySession::Options On(const testsupport::TempDir& dir, const char* term) {
  return testsupport::InDirectory(dir.Path()).Term(term);
}

// The screen row that shows `text`, or 0.
int RowShowing(PtySession& s, const std::string& text) {
  for (int row = 1; row <= s.Screen().Rows(); ++row)
    if (s.Screen().Row(row).find(text) != std::string::npos) return row;
  return 0;
}

bool Shows(PtySession& s, const std::string& text) {
  return RowShowing(s, text) != 0;
}

// The terminals whose keypad Enter sends LF: alacritty, and tmux with the keypad numeric.
class LineFeedKeypadEnter : public ::testing::TestWithParam<const char*> {};

TEST_P(LineFeedKeypadEnter, IsEnterOnTheGridInTheEditorTheMenuAndTheSwap) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, GetParam()));
  const std::string kEnter = "\n", kDown = "\x1bOB", kF2 = "\x1bOQ", kF3 = "\x1bOR";
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "Select the month"); }));
  s.Send(kEnter);  // the grid: January
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); })) << "the sheet";
  s.Send("AB");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1[AB"); }));
  s.Send(kF3 + "1" + kEnter + "2" + kEnter);  // the swap pop-up
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 2[AB"); })) << "lines 1 and 2 swapped";
  EXPECT_FALSE(Shows(s, " 1[AB"));
  s.Send("CD\r\nEF\r\n");  // pasted lines: one line down a line end
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1[CD") && Shows(s, " 2[EF"); }));
  EXPECT_FALSE(Shows(s, " 3[EF"));
  s.Send(kF2 + kDown + kDown);  // the file manager: Quit QEL Data
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "FILE MANAGER"); }));
  s.Send(kEnter);
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.List(), "") << "quit, nothing saved";
}

INSTANTIATE_TEST_SUITE_P(Terminals, LineFeedKeypadEnter,
                         ::testing::Values("alacritty", "tmux-256color"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

TEST(UrxvtAlt, WithUpIsAltUpNotEscAndTheFileManager) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, "rxvt-unicode-256color"));
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "Select the month"); }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); }));
  s.Send("X\x1b\x1b[AY");  // X, Alt+Up (0, 152: no key of the editor's), Y
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1[XY"); })) << s.Screen().Row(14);
  EXPECT_FALSE(Shows(s, "FILE MANAGER"));
  // Alt+F1 is 0, 104, as on the PC, where the editor types the scan code's letter.
  s.Send("\x1b\x1b[11~");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1[XYH"); }));
  EXPECT_FALSE(Shows(s, "FILE MANAGER"));
  s.Send("\x1b");  // Esc alone opens the file manager
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "FILE MANAGER"); }));
  s.Send("\x1b[B\x1b[B\r");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(LineFeed, IsNoEnterOnTheGridInTheMenuNorInAPaste) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, "xterm-256color"));
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "Select the month"); }));
  s.Send("\n\x1b[C\r");  // Ctrl-J, Right, Enter: February, not January
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); }));
  EXPECT_EQ(s.Screen().Cell(34, 5).bg, 0u) << "Jan is not the month chosen";
  EXPECT_NE(s.Screen().Cell(44, 5).bg, 0u) << "Feb stays highlighted";
  s.Send("AB\r\nCD\r\n");  // pasted lines: one line down a line end
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 2[CD"); }));
  EXPECT_FALSE(Shows(s, " 3[CD"));
  // The file manager, Quit QEL Data, Ctrl-J, Space; the editor still runs: Ctrl-J did not quit.
  s.Send("\x1bOQ\x1bOB\x1bOB\n X");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 3[X"); })) << s.Screen().Row(15);
  EXPECT_FALSE(Shows(s, "FILE MANAGER"));
  s.Send("\x1bOQ\x1bOA\r");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// Typed at the shell's prompt before the program took the terminal, an Enter came through the
// terminal's first modes as a LF: it is still the Enter it was. Ctrl-J typed later is not.
TEST(LineFeed, TypedAheadOfTheStartIsTheEnterItWas) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, "xterm-256color").TypedAhead("\x1b[C\x1b[C\r"));
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); })) << s.Screen().Row(5);
  s.Send("\nA\x1bOQ\r");  // Ctrl-J, A, F2, Save Entries: A on line 1
  ASSERT_TRUE(s.WaitFor([&] { return dir.Exists("QELMar.DAT"); })) << dir.List();
  s.Send("\x1bOQ\x1bOA\r");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("QELMar.DAT"), testsupport::MonthFileWithFirstLine("A"));
}

TEST(EscThenAKey, DeliveredTogetherAreEscAndTheKeyOutsideRxvt) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, "xterm-256color"));
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "Select the month"); }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); }));
  s.Send("\x1b\x1bOB\x1bOB\r");  // Esc, Down, Down, Enter in one write: Quit QEL Data
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(StKeys, WithTheKeypadNumericAreThePcsKeys) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, "st-256color"));
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "Select the month"); }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); }));
  // Delete types S (0, 83), Ctrl+End U (0, 117), Shift+Delete S, Shift+End goes to the end.
  s.Send("\x1b[P\x1b[J\x1b[2K\x1b[KZ");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1[SUS") && Shows(s, "Z]"); }))
      << s.Screen().Row(13);
  EXPECT_FALSE(Shows(s, "Move to START of Entry")) << "Delete opened the help page";
  s.Send("\x1bOQ\r");  // Save Entries
  ASSERT_TRUE(s.WaitFor([&] { return dir.Exists("QELJan.DAT"); })) << dir.List();
  s.Send("\x1bOQ\x1bOA\r");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("QELJan.DAT"),
            testsupport::MonthFileWithFirstLine("SUS" + std::string(66, ' ') + "Z"));
}

}  // namespace

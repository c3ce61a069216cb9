// dataentry with the keys of terminals that send them their own way: alacritty's keypad Enter
// (LF) is Enter on the grid, in the editor, the file manager and the swap pop-up; urxvt's Alt
// with a special key (Esc and the key's sequence in one write) is Alt with that key, never Esc
// and then the key.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kDataentry;
using testsupport::PtySession;

PtySession::Options On(const testsupport::TempDir& dir, const char* term) {
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.environment["TERM"] = term;
  return o;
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

TEST(AlacrittyKeypadEnter, IsEnterOnTheGridInTheEditorTheMenuAndTheSwap) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, On(dir, "alacritty"));
  const std::string kEnter = "\n", kDown = "\x1bOB", kF2 = "\x1bOQ", kF3 = "\x1bOR";
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "Select the month"); }));
  s.Send(kEnter);  // the grid: January
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1["); })) << "the sheet";
  s.Send("AB");
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 1[AB"); }));
  s.Send(kF3 + "1" + kEnter + "2" + kEnter);  // the swap pop-up
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, " 2[AB"); })) << "lines 1 and 2 swapped";
  EXPECT_FALSE(Shows(s, " 1[AB"));
  s.Send(kF2 + kDown + kDown);  // the file manager: Quit QEL Data
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "FILE MANAGER"); }));
  s.Send(kEnter);
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.List(), "") << "quit, nothing saved";
}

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

}  // namespace

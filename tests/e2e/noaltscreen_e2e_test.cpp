// Both programs on terminals without an alternate screen (GNU screen with altscreen off, mosh):
// what stays on the terminal after the program, at its normal end and after a break.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/VtScreen.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::kSetup;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using testsupport::ScreenHas;
using testsupport::SheetShown;

bool Blanks(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// What a terminal without an alternate screen (GNU screen with altscreen off, mosh) shows after
// the program: everything it sent, the alternate screen's switches ignored.
std::string WithoutAlternateScreen(std::string out) {
  for (const std::string& a : {std::string("\x1b[?1049h"), std::string("\x1b[?1049l")}) {
    for (std::size_t at = out.find(a); at != std::string::npos; at = out.find(a)) {
      out.erase(at, a.size());
    }
  }
  return out;
}

TEST(NoAlternateScreen, ANormalEndLeavesTheClearedScreenWithTheCursorTopLeft) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path()).Sized(80, 25);
  options.before = "$ dataentry";
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); }));
  s.WaitQuiet(50);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  testsupport::VtScreen vt(80, 25);
  vt.Feed("$ dataentry\r\n");
  vt.Feed(WithoutAlternateScreen(s.Output()));
  for (int row = 1; row <= 25; ++row)
    EXPECT_TRUE(Blanks(vt.Row(row))) << row << ": " << vt.Row(row);
  EXPECT_EQ(vt.CursorColumn(), 1);
  EXPECT_EQ(vt.CursorRow(), 1);
  // With an alternate screen the shell's own screen comes back.
  EXPECT_EQ(s.Screen().Text(1, 1, 11), "$ dataentry");
}

TEST(NoAlternateScreen, ABreakLeavesTheSheetWithItsCaretCAndTheCursorOnTheNextLine) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()).Sized(80, 25));
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return SheetShown(s); }));
  s.Send("Notes");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 13, 8) == " 1[NOTES"; }));
  s.WaitQuiet(50);
  const int column = s.Screen().CursorColumn(), row = s.Screen().CursorRow();
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  testsupport::VtScreen vt(80, 25);
  vt.Feed(WithoutAlternateScreen(s.Output()));
  EXPECT_EQ(vt.Text(column, row, 2), "^C");
  EXPECT_EQ(vt.Text(2, 13, 8), " 1[NOTES");
  EXPECT_EQ(vt.Text(2, 24, 3), "12[");
  EXPECT_EQ(vt.CursorRow(), row + 1);
  EXPECT_EQ(vt.CursorColumn(), 2) << "the first column of the main window";
}

// A break while the program shows no text screen: setup's question (graphics are not left) or
// the notice of a terminal too small. What it shows stays, the break's "^C" on the line under
// its last text, and what the shell writes next starts on a line of its own under that.
struct KeptScreenCase {
  const char* name;
  const std::string* program;
  int columns, rows;
  const char* lastText;  // the last text the screen shows
};

void PrintTo(const KeptScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class NoAlternateScreenBreak : public ::testing::TestWithParam<KeptScreenCase> {};

TEST_P(NoAlternateScreenBreak, LeavesTheScreenThenCaretCOnALineOfItsOwn) {
  const KeptScreenCase& c = GetParam();
  testsupport::TempDir dir;
  PtySession s(*c.program, InDirectory(dir.Path()).Sized(c.columns, c.rows));
  int textRow = 0;
  ASSERT_TRUE(s.WaitFor([&] {
    for (int row = 1; row <= c.rows; ++row) {
      if (s.Screen().Row(row).find(c.lastText) != std::string::npos) textRow = row;
    }
    return textRow != 0;
  })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  testsupport::VtScreen vt(c.columns, c.rows);
  vt.Feed(WithoutAlternateScreen(s.Output()));
  EXPECT_NE(vt.Row(textRow).find(c.lastText), std::string::npos) << vt.Row(textRow);
  EXPECT_EQ(vt.Text(1, textRow + 1, 3), "^C ");
  EXPECT_EQ(vt.CursorRow(), textRow + 2);
  EXPECT_EQ(vt.CursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NoAlternateScreenBreak,
    ::testing::Values(KeptScreenCase{"SetupQuestion", &kSetup, 80, 24, "Select by number..."},
                      KeptScreenCase{"SetupSizeNotice", &kSetup, 30, 6, "Esc leaves."},
                      KeptScreenCase{"DataentrySizeNotice", &kDataentry, 70, 20, "Ctrl-C leaves."}),
    [](const auto& info) { return std::string(info.param.name); });

// setup answered on a terminal too small for its question leaves its own notice, never the text
// screen's (which asks for another size and names Ctrl-C).
TEST(NoAlternateScreen, SetupLeavingASmallTerminalLeavesOnlyItsOwnNotice) {
  testsupport::TempDir dir;
  PtySession s(kSetup, InDirectory(dir.Path()).Sized(30, 6));
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "Esc leaves."); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(s.Output().find("Ctrl-C leaves."), std::string::npos);
  testsupport::VtScreen vt(30, 6);
  vt.Feed(WithoutAlternateScreen(s.Output()));
  EXPECT_EQ(vt.Text(1, 4, 11), "Esc leaves.");
  EXPECT_EQ(vt.CursorRow(), 5);
  EXPECT_EQ(dir.Read("qel.ini"), "0");
}

}  // namespace

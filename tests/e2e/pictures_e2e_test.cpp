// A graphics screen through the front end's own program in a pseudo-terminal: the picture in
// place of the text screen, again after a resize, the cursor hidden until the text is back.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/FrontEndRun.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"

namespace {

using testsupport::Exit;
using testsupport::kFrontEndProgram;
using testsupport::PtySession;
using testsupport::RowHas;
using testsupport::StartFrontEndProgram;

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

TEST(Picture, ShownInPlaceOfTheTextAndAgainAfterAResize) {
  PtySession s(kFrontEndProgram, {});
  StartFrontEndProgram(s);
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

TEST(Picture, HidesTheCursorUntilTheTextIsBack) {
  PtySession s(kFrontEndProgram, {});
  StartFrontEndProgram(s);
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

}  // namespace

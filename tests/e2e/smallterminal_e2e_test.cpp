// dataentry on a terminal too small for its screen: the size notice, which takes no key but
// Ctrl-C, and the screen once the terminal is large enough.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MainScreenShown;
using testsupport::PtySession;

TEST(SmallTerminal, ShowsTheNoticeTakesNoKeyAndRedrawsWhenLargeEnough) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.columns = 60;
  options.rows = 20;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(2).find("80 x 22") != std::string::npos; }))
      << s.Screen().Row(1);
  EXPECT_NE(s.Screen().Row(3).find("60 x 20"), std::string::npos) << s.Screen().Row(3);
  EXPECT_EQ(s.Screen().Row(4).substr(0, 14), "Ctrl-C leaves.");
  // Esc is not taken while the notice shows.
  s.Send("\x1b");
  s.Pump(150);
  EXPECT_TRUE(s.Running());
  s.Resize(70, 21);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("70 x 21") != std::string::npos; }))
      << s.Screen().Row(3);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); })) << s.Screen().Row(1);
  // The Esc typed on the notice was dropped, not kept for later.
  s.Pump(100);
  EXPECT_TRUE(s.Running());
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(SmallTerminal, CtrlCStillEnds) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.columns = 79;
  options.rows = 25;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("79 x 25") != std::string::npos; }));
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
}

}  // namespace

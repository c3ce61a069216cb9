// Tones through the front end's own program in a pseudo-terminal: one bell for each burst.
#include <gtest/gtest.h>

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

TEST(Tones, OneBellForEachBurst) {
  PtySession s(kFrontEndProgram, {});
  StartFrontEndProgram(s);
  s.Send("b");
  ASSERT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "BELLS"); }));
  EXPECT_EQ(s.Screen().Bells(), 2);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

}  // namespace

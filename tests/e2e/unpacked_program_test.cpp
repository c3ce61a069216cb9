// The packaged qel-dataentry, unpacked from the .deb into a folder (not installed), run in a
// pseudo-terminal: it starts, saves a month file in the directory it runs in, and quits with 0.
// scripts/package.sh --check runs it with QEL_UNPACKED_DATAENTRY naming the unpacked program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/MonthFileBytes.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/XtermKeys.h"

namespace {

using testsupport::Exit;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using testsupport::SheetShown;

using testsupport::xterm::kF2;
using testsupport::xterm::kRight;
using testsupport::xterm::kUp;

std::string UnpackedProgram() {
  const char* path = std::getenv("QEL_UNPACKED_DATAENTRY");
  return path != nullptr ? path : "";
}

TEST(UnpackedPackage, SavesAMonthFileWhereItRunsAndQuitsWithZero) {
  const std::string program = UnpackedProgram();
  ASSERT_FALSE(program.empty()) << "QEL_UNPACKED_DATAENTRY names no program";
  testsupport::TempDir dir;
  PtySession::Options options;
  options.workingDirectory = dir.Path();
  PtySession s(program, options);
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); })) << s.Screen().Row(5);
  s.Send(kRight);
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return SheetShown(s); })) << s.Screen().Row(24);
  s.Send("From the package.");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 13, 20) == " 1[FROM THE PACKAGE."; }))
      << s.Screen().Row(13);
  s.Send(kF2);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(41, 17, 6) == " SAVED"; }))
      << s.Screen().Row(17);

  const std::string expected = testsupport::MonthFileWithFirstLine("FROM THE PACKAGE.");
  EXPECT_EQ(dir.List(), "QELFeb.DAT");
  EXPECT_EQ(dir.Read("QELFeb.DAT"), expected);

  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(41, 17, 6) != " SAVED"; }, 3000));
  s.Send(kF2);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; }));
  s.Send(kUp);
  s.Send("\r");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

}  // namespace

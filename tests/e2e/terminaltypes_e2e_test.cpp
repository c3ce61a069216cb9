// dataentry on terminal types it cannot use as they are: one that cannot move its cursor, and
// one terminfo does not know.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MonthGridShown;
using testsupport::PtySession;

// A terminal that cannot move its cursor: one clear line and exit code 1, never an escape code.
struct CursorlessCase {
  const char* name;
  const char* term;
  bool ownEntry;  // TERM names an entry compiled for the test, with no cursor addressing
};

class CursorlessTerminal : public ::testing::TestWithParam<CursorlessCase> {};

TEST_P(CursorlessTerminal, GetsOneLineOnStandardErrorAndExitCodeOne) {
  const CursorlessCase& c = GetParam();
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path()).Sized(80, 25);
  options.environment["TERM"] = c.term;
  if (c.ownEntry) {
    std::ofstream(dir.Path() + "/entry.src")
        << "qel-nocup|a printing terminal,\n\tam, cols#80,\n\tbel=^G, cr=\\r, cud1=\\n,\n";
    const std::string tic = "tic -x -o " + dir.Path() + "/terminfo " + dir.Path() + "/entry.src";
    ASSERT_EQ(std::system(tic.c_str()), 0);
    options.environment["TERMINFO"] = dir.Path() + "/terminfo";
  }
  PtySession s(kDataentry, options);
  EXPECT_EQ(s.WaitExit(), (Exit{1, 0}));
  EXPECT_EQ(s.Output(),
            std::string("dataentry: needs a terminal that can move its cursor, and TERM=") +
                c.term + " cannot\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, CursorlessTerminal,
                         ::testing::Values(CursorlessCase{"dumb", "dumb", false},
                                           CursorlessCase{"anEntryWithoutCup", "qel-nocup", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With TERM unset (or a name terminfo does not know) the terminal is taken as ANSI.
struct UnknownTerm {
  const char* name;
  const char* term;  // empty: TERM unset
};

class UnknownTerminal : public ::testing::TestWithParam<UnknownTerm> {};

TEST_P(UnknownTerminal, IsTakenAsAnsi) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()).Term(GetParam().term));
  ASSERT_TRUE(s.WaitFor([&] { return MonthGridShown(s); }));
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Terms, UnknownTerminal,
                         ::testing::Values(UnknownTerm{"unset", ""},
                                           UnknownTerm{"unknownToTerminfo", "no-such-terminal"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

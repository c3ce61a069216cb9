// The conditions dataentry starts in: a terminal that never answers its questions, standard
// output redirected to a file, and no terminal at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/support/Child.h"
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

TEST(Queries, ATerminalThatNeverAnswersDoesNotHangTheStart) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.answerQueries = false;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }, 1000));
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Redirection, StandardOutputToAFileStillShowsOnTheTerminal) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.stdoutFile = dir.Path() + "/out.txt";
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(NoTerminal, SaysSoOnStandardErrorAndExitsWithOne) {
  const testsupport::ChildEnd end = testsupport::RunInChild([] {
    setsid();  // no controlling terminal
    // Standard error goes where the child's standard output went, to the test.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    testsupport::ExecProgram(kDataentry, "dataentry", {});
    return 127;
  });
  const std::string& message = end.output;
  ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 1);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("terminal"), std::string::npos) << message;
}

}  // namespace

// Program end: exit codes, the run-time error report, and the give-back that every end runs.
#include "runtime/ProgramEnd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <string>

#include "tests/support/Child.h"
#include "tests/support/Sanitizer.h"

namespace {

// Checks how a program body's end becomes an exit code and a report text, first in-process and
// then as a real process end. The table rows call runtime::ErrorReport and runtime::Run directly
// and compare the returned values, with giveBacks counting calls of the registered hook. The later
// tests run runtime::Main in a child process, because there the exit code, the ending signal and
// the bytes on standard output are what matter. Their setup also runs in the child, so lowered
// limits and replaced descriptors never reach the test runner.
int giveBacks = 0;
void CountGiveBack() {
  ++giveBacks;
}

struct ReportCase {
  const char* name;
  int number;
  runtime::Place where;
  const char* report;
};

class ErrorReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReport, IsOneLineWithThreeDigitsAndTwoHexNumbers) {
  EXPECT_EQ(runtime::ErrorReport(GetParam().number, GetParam().where), GetParam().report);
}

// The number is padded to three decimal digits and both parts of the place to four capital hex
// digits: 101 at {0x2, 0xABC} gives "101 at 0002:0ABC".
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorReport,
    ::testing::Values(
        ReportCase{"OneDigit", 5, {0x30, 0x42}, "Runtime error 005 at 0030:0042.\r\n"},
        ReportCase{
            "ThreeDigitsAndHexLetters", 101, {0x2, 0xABC}, "Runtime error 101 at 0002:0ABC.\r\n"},
        ReportCase{
            "LargestModuleAndOffsetZero", 162, {0xFFFF, 0}, "Runtime error 162 at FFFF:0000.\r\n"},
        ReportCase{"HexInCapitals", 2, {0x1, 0xbeef}, "Runtime error 002 at 0001:BEEF.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  void (*body)();
  int exitCode;
  std::string report;
};

class EveryEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(EveryEnd, GivesBackOnceAndKeepsTheLowEightBits) {
  const EndCase& c = GetParam();
  // The counter is shared by the rows, so it starts again here. The hook is registered anew for
  // each row too, and the count must still be 1, so registrations may not pile up.
  giveBacks = 0;
  runtime::OnGiveBack(&CountGiveBack);
  runtime::Outcome outcome = runtime::Run(c.body);
  EXPECT_EQ(outcome.exitCode, c.exitCode);
  EXPECT_EQ(outcome.report, c.report);
  EXPECT_EQ(giveBacks, 1) << "the console is given back exactly once at every end";
}

// Exit codes keep their low eight bits: 256 + 7 is 263, which leaves 7. The bodies capture
// nothing, since EndCase holds a plain function pointer.
INSTANTIATE_TEST_SUITE_P(Ends, EveryEnd,
                         ::testing::Values(EndCase{"Returns", [] {}, 0, ""},
                                           EndCase{"Halt255", [] { runtime::Halt(255); }, 255, ""},
                                           EndCase{"HaltAbove255", [] { runtime::Halt(256 + 7); },
                                                   7, ""},
                                           EndCase{"RunError",
                                                   [] {
                                                     runtime::RunError(101, {0x30, 0x10});
                                                   },
                                                   101, "Runtime error 101 at 0030:0010.\r\n"},
                                           // Memory running out is a run-time error like a failed
                                           // call, not an abort.
                                           EndCase{"OutOfMemory", [] { throw std::bad_alloc(); }, 8,
                                                   "Runtime error 008 at 0001:0001.\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real process end: the report reaches standard output after the give-back, byte for byte,
// and the process exits with the error number.
TEST(ProgramEnd, MainWritesTheReportAfterGivingBack) {
  const testsupport::ChildEnd end = testsupport::RunInChild([] {
    // Calling write directly leaves nothing in a stdio buffer, so the order of the bytes is the
    // order of events. The 12 is the length of the text without its terminating zero.
    runtime::OnGiveBack([] { (void)!write(STDOUT_FILENO, "[given back]", 12); });
    return runtime::Main([] { runtime::RunError(5, {0x2, 0x1F}); });
  });
  ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 5);
  EXPECT_EQ(end.output, "[given back]Runtime error 005 at 0002:001F.\r\n");
}

// Runs Main with a body ending in run-time error 4 in a child, after `prepare`.
testsupport::ChildEnd EndInChild(void (*prepare)()) {
  return testsupport::RunInChild([prepare] {
    prepare();
    return runtime::Main([] { runtime::RunError(4, {0x30, 0x2A}); });
  });
}

char* volatile keptBlock = nullptr;  // so that the allocation cannot be left out

TEST(ProgramEnd, MemoryRunningOutIsARunTimeErrorWithTheGiveBack) {
  if (testsupport::kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer does not throw std::bad_alloc";
  }
  const testsupport::ChildEnd end = testsupport::RunInChild([] {
    runtime::OnGiveBack([] { (void)!write(STDOUT_FILENO, "[given back]", 12); });
    return runtime::Main([] {
      // More than the address space holds (64 TiB).
      volatile std::size_t huge = std::size_t{1} << 46;
      keptBlock = new char[huge];
      // Reached only if the allocation succeeds; the exit code 0 then differs from the expected 8.
      runtime::Halt(0);
    });
  });
  ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 8);
  EXPECT_EQ(end.output, "[given back]Runtime error 008 at 0001:0001.\r\n");
}

TEST(ProgramEnd, TheReportGetsOutWithNoFreeFileDescriptor) {
  const testsupport::ChildEnd end = EndInChild([] {
    // Finds the first closed descriptor and makes it the limit: with 0 to 2 open, the limit is 3
    // and a further open fails. Descriptors already open keep working, standard output among them.
    int lowestFree = 0;
    while (fcntl(lowestFree, F_GETFD) != -1) ++lowestFree;
    const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    setrlimit(RLIMIT_NOFILE, &limit);
  });
  ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 4);
  EXPECT_EQ(end.output, "Runtime error 004 at 0030:002A.\r\n");
}

TEST(ProgramEnd, AClosedPipeOnStandardOutputKeepsTheExitCode) {
  const testsupport::ChildEnd end = EndInChild([] {
    // Standard output becomes a pipe nobody reads: writing the report meets a closed pipe.
    int unread[2];
    // Code 99 cannot be mistaken for the expected 4.
    if (pipe(unread) != 0) _exit(99);
    close(unread[0]);
    dup2(unread[1], STDOUT_FILENO);
    // Standard output now holds the only write end in this process.
    close(unread[1]);
    // An inherited "ignore" would hide the case; with the default action, an unhandled SIGPIPE
    // would show up in end.signal.
    signal(SIGPIPE, SIG_DFL);
  });
  ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 4);
}

}  // namespace

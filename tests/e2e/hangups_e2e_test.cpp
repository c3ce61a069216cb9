// dataentry ended from outside while the sheet holds typing not saved: the signals that keep it
// beside the month file, and those that leave without it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/DataentryScreens.h"
#include "tests/support/MonthFileBytes.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::MainScreenShown;
using testsupport::PtySession;
using testsupport::ScreenHas;

// A hang-up, a shutdown and every other signal that ends the program, sent from outside, keep
// the typing not saved in QEL<Mon>.DAT.save beside the month file; Ctrl-C and SIGQUIT leave
// without saving, and a sheet with nothing new leaves no copy. A hang-up and a shutdown end with
// 255, the other signals by their own default once the terminal is back.
struct HangUp {
  const char* name;
  std::string keys;  // after Enter has chosen January
  int signal;        // 0: the keys end the program
  bool copy;
  Exit exit = Exit{255, 0};
};

void PrintTo(const HangUp& c, std::ostream* out) {
  *out << c.name;
}

// A change, then `signal` from outside: the copy is kept and the signal ends the program.
HangUp KeptBy(const char* name, int signal) {
  return HangUp{name, "x", signal, true, Exit{-1, signal}};
}

class HangUps : public ::testing::TestWithParam<HangUp> {};

TEST_P(HangUps, KeepTheTypingOnlyWhenItWasNotSaved) {
  const HangUp& way = GetParam();
  if (testsupport::kInEmulator && way.signal == SIGRTMAX) {
    GTEST_SKIP() << "qemu-user does not pass the last real-time signal on to the program it runs";
  }
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "[" + std::string(70, ' ') + "]"); }));
  s.Send(way.keys);
  if (way.signal != 0) {
    if (!way.keys.empty()) {
      ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "[X "); }));
    }
    s.Signal(way.signal);
  }
  EXPECT_EQ(s.WaitExit(), way.exit) << Describe(s.WaitExit(0));
  const std::string sheet = testsupport::MonthFileWithFirstLine("X");
  if (way.copy) {
    EXPECT_EQ(dir.List(), "QELJan.DAT.save");
    EXPECT_EQ(dir.Read("QELJan.DAT.save"), sheet);
  } else {
    EXPECT_EQ(dir.List().find("QELJan.DAT.save"), std::string::npos) << dir.List();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HangUps,
    ::testing::Values(HangUp{"AChangeThenSIGHUP", "x", SIGHUP, true},
                      HangUp{"AChangeThenSIGTERM", "x", SIGTERM, true},
                      HangUp{"AChangeThenCtrlC", "x\x03", 0, false},
                      HangUp{"AChangeThenSIGQUIT", "x", SIGQUIT, false},
                      HangUp{"NoChangeThenSIGHUP", "", SIGHUP, false},
                      HangUp{"NoChangeThenSIGUSR1", "", SIGUSR1, false, Exit{-1, SIGUSR1}},
                      KeptBy("SIGPWR", SIGPWR), KeptBy("SIGXCPU", SIGXCPU),
                      KeptBy("SIGXFSZ", SIGXFSZ), KeptBy("SIGUSR1", SIGUSR1),
                      KeptBy("SIGUSR2", SIGUSR2), KeptBy("SIGALRM", SIGALRM),
                      KeptBy("SIGVTALRM", SIGVTALRM), KeptBy("SIGPROF", SIGPROF),
                      KeptBy("SIGIO", SIGIO), KeptBy("SIGSTKFLT", SIGSTKFLT),
                      KeptBy("SIGPIPE", SIGPIPE), KeptBy("FirstRealTimeSignal", SIGRTMIN),
                      KeptBy("LastRealTimeSignal", SIGRTMAX), KeptBy("SIGILL", SIGILL),
                      KeptBy("SIGTRAP", SIGTRAP), KeptBy("SIGABRT", SIGABRT),
                      KeptBy("SIGBUS", SIGBUS), KeptBy("SIGFPE", SIGFPE),
                      KeptBy("SIGSEGV", SIGSEGV), KeptBy("SIGSYS", SIGSYS)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

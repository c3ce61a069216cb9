// A terminal that stops reading (a stalled connection, a paused pane) fills up while dataentry
// draws; an ending signal must still end the program within a moment, whatever the terminal
// does, and the terminal's modes come back. A long load ends at once on a break too.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/MonthFileBytes.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::kDataentry;
using testsupport::PtySession;

// Where the process sleeps in the kernel; "0" while it runs.
std::string WaitChannel(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/wchan");
  std::string channel;
  std::getline(file, channel);
  return channel;
}

// Asleep, and not in the wait for input: held up by the terminal.
bool HeldUp(pid_t pid) {
  const std::string channel = WaitChannel(pid);
  return channel != "0" && channel.find("ep_poll") == std::string::npos &&
         channel.find("epoll") == std::string::npos;
}

// Waits up to `ms` for the process to end, without reading what it writes.
bool EndsWithin(pid_t pid, int ms) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  const bool ended = poll(&p, 1, ms) == 1;
  close(fd);
  return ended;
}

// Nothing more is read from the session: every resize is a whole frame more, until the terminal
// takes no more bytes and the program is held up writing one. Whether it came to that.
bool FillUntilHeldUp(PtySession& s) {
  for (int k = 0; k < 20000; ++k) {
    s.Resize(k % 2 == 0 ? 81 : 80, 25);
    for (int look = 0; look < 20000; ++look) {
      if (HeldUp(s.Pid())) return true;
      if (WaitChannel(s.Pid()).find("ep") != std::string::npos) break;  // drawn, waiting again
    }
  }
  return false;
}

struct EndingSignal {
  const char* name;
  int signal;
};

void PrintTo(const EndingSignal& c, std::ostream* out) {
  *out << c.name;
}

class StalledTerminal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(StalledTerminal, AnEndingSignalEndsTheProgramAtOnce) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, testsupport::InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(1, 25, 1) == "\u255A"; }));
  ASSERT_TRUE(FillUntilHeldUp(s)) << "the terminal never filled up";
  s.Signal(GetParam().signal);
  // Generous: a program held up by the terminal never ends.
  ASSERT_TRUE(EndsWithin(s.Pid(), 30000)) << "held up in " << WaitChannel(s.Pid());
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  termios now{};
  ASSERT_TRUE(s.TerminalModes(now));
  EXPECT_NE(now.c_lflag & ICANON, 0u) << "the terminal's modes are given back";
  EXPECT_NE(now.c_lflag & ECHO, 0u);
}

// A signal whose default ends the process, coming while a frame is held up half written: the
// terminal, reading again, is given back all the same (the handler's bytes wait for room, and a
// sequence cut in the middle does not swallow them).
class HeldUpFrame : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(HeldUpFrame, ASignalThatEndsTheProgramStillGivesTheTerminalBack) {
  testsupport::TempDir dir;
  PtySession s(kDataentry, testsupport::InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(1, 25, 1) == "\u255A"; }));
  ASSERT_TRUE(FillUntilHeldUp(s)) << "the terminal never filled up";
  s.Signal(GetParam().signal);
  EXPECT_EQ(s.WaitExit(), (Exit{-1, GetParam().signal}));
  EXPECT_FALSE(s.Screen().AltScreen()) << "the user's own screen is back";
  EXPECT_TRUE(s.Screen().CursorVisible());
  termios now{};
  ASSERT_TRUE(s.TerminalModes(now));
  EXPECT_NE(now.c_lflag & ICANON, 0u) << "the terminal's modes are given back";
}

INSTANTIATE_TEST_SUITE_P(Signals, HeldUpFrame,
                         ::testing::Values(EndingSignal{"SIGPWR", SIGPWR},
                                           EndingSignal{"SIGSYS", SIGSYS},
                                           EndingSignal{"SIGSEGV", SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

// Dataentry with typing not saved on a terminal that has stopped reading: it goes on redrawing
// (the window is resized) until a write is held up. The end is bounded all the same, the frame
// that goes before the give-back included, and a hang-up or a shutdown keeps the typing.
struct StalledEnd {
  const char* name;
  std::string keys;  // what ends the program, typed on the stalled terminal
  int signal;        // or the signal that ends it
  bool copy;         // the typing is kept in QELJan.DAT.save
};

void PrintTo(const StalledEnd& c, std::ostream* out) {
  *out << c.name;
}

class StalledWithTyping : public ::testing::TestWithParam<StalledEnd> {};

TEST_P(StalledWithTyping, EndsAndKeepsTheTypingOnAHangUp) {
  const StalledEnd& way = GetParam();
  testsupport::TempDir dir;
  PtySession s(kDataentry, testsupport::InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(1, 25, 1) == "\u255A"; }));
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(2, 13, 3) == " 1["; }));
  s.Send("x");
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(4, 13, 2) == "[X"; }));
  ASSERT_TRUE(FillUntilHeldUp(s)) << "the terminal never filled up";
  // The user goes on resizing the window of the stalled terminal: each resize wakes the write
  // that waits.
  for (int k = 0; k < 50; ++k) {
    s.Resize(k % 2 == 0 ? 81 : 80, 25);
    while (WaitChannel(s.Pid()) == "0") {
    }
  }
  if (way.signal != 0) s.Signal(way.signal);
  if (!way.keys.empty()) s.Send(way.keys);
  // Generous: a program that waits for the terminal to read again never ends.
  ASSERT_TRUE(EndsWithin(s.Pid(), 30000)) << "held up in " << WaitChannel(s.Pid());
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  if (way.copy) {
    EXPECT_EQ(dir.Read("QELJan.DAT.save"), testsupport::MonthFileWithFirstLine("X"));
  } else {
    EXPECT_EQ(dir.List(), "");
  }
  termios now{};
  ASSERT_TRUE(s.TerminalModes(now));
  EXPECT_NE(now.c_lflag & ICANON, 0u) << "the terminal's modes are given back";
}

INSTANTIATE_TEST_SUITE_P(Ends, StalledWithTyping,
                         ::testing::Values(StalledEnd{"SIGTERM", "", SIGTERM, true},
                                           StalledEnd{"SIGHUP", "", SIGHUP, true},
                                           StalledEnd{"SIGINT", "", SIGINT, false},
                                           StalledEnd{"SIGQUIT", "", SIGQUIT, false},
                                           StalledEnd{"CtrlC", "\x03", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A month file of 64 GB without a CR (sparse: it takes no room) keeps the reader busy for many
// seconds; Ctrl-C and the ending signals act during the load all the same.
struct WayOutOfALoad {
  const char* name;
  std::string keys;
  int signal;
};

void PrintTo(const WayOutOfALoad& c, std::ostream* out) {
  *out << c.name;
}

class LongLoad : public ::testing::TestWithParam<WayOutOfALoad> {};

TEST_P(LongLoad, EndsAtOnceOnABreak) {
  testsupport::TempDir dir;
  { std::ofstream("QELJan.DAT"); }
  ASSERT_EQ(truncate("QELJan.DAT", off_t{64} << 30), 0);
  PtySession s(kDataentry, testsupport::InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Text(1, 25, 1) == "\u255A"; }));
  s.Send("\r");  // January: the load begins
  s.Pump(50);
  ASSERT_TRUE(s.Running());
  if (!GetParam().keys.empty()) s.Send(GetParam().keys);
  if (GetParam().signal != 0) s.Signal(GetParam().signal);
  EXPECT_EQ(s.WaitExit(3000), (Exit{255, 0}));
}

INSTANTIATE_TEST_SUITE_P(Ends, LongLoad,
                         ::testing::Values(WayOutOfALoad{"CtrlC", "\x03", 0},
                                           WayOutOfALoad{"SIGTERM", "", SIGTERM},
                                           WayOutOfALoad{"SIGHUP", "", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal,
                         ::testing::Values(EndingSignal{"SIGTERM", SIGTERM},
                                           EndingSignal{"SIGHUP", SIGHUP},
                                           EndingSignal{"SIGINT", SIGINT},
                                           EndingSignal{"SIGQUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

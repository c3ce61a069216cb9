// The real dataentry in a pseudo-terminal of 80 x 25, read through a terminal emulator: the main
// screen cell by cell with its colours and the cursor in every colour mode, every way out giving
// the terminal back with the right exit code, the notice of a small terminal, a terminal that
// never answers, a resize, redirected output, and no terminal at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "console/CodePage437.h"
#include "console/Keys.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "console/terminal/Writer.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/Child.h"
#include "tests/support/GivenBack.h"
#include "tests/support/MonthFileBytes.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/ShownColour.h"
#include "tests/support/TempDir.h"

namespace {

namespace keys = console::keys;

using console::kColumns;
using console::kRows;
using console::terminal::ColourMode;
using testsupport::Exit;
using testsupport::ExpectGivenBack;
using testsupport::InDirectory;
using testsupport::kDataentry;
using testsupport::PtySession;

// The headless front end, keeping the screen of the program's first wait, as the headless
// console holds it.
class FirstShow : public console::headless::Headless {
 public:
  // The frame passed in is filled during the run, so it has to exist until the first Show has
  // happened.
  explicit FirstShow(bool colours, console::Frame& into) : Headless(colours), into_(into) {}
  void Show(const console::Screen& screen) override {
    // Only the first Show copies, and it copies the whole frame, so a screen drawn later, for
    // instance while leaving, cannot replace the one under test.
    if (!taken_) {
      taken_ = true;
      into_ = *screen.frame;
    }
    Headless::Show(screen);
  }

 private:
  console::Frame& into_;
  bool taken_ = false;
};

// Runs dataentry inside the test process on a headless console and returns its first screen, the
// model that ExpectScreen holds the real terminal against.
console::Frame HeadlessFirstScreen(bool colours) {
  testsupport::TempDir dir;
  console::Frame e;
  auto front = std::make_unique<FirstShow>(colours, e);
  // Esc is queued before the program starts, because nobody can type once Run has control. It also
  // has to come before the move below, which leaves `front` empty.
  front->Key(keys::kEsc);
  console::UseFrontEnd(std::move(front));
  runtime::Run(dataentry::Program);
  return e;
}

// The main screen has shown once the date bar and the bottom frame row are there.
bool MainScreenShown(PtySession& s, int originColumn = 1, int originRow = 1) {
  // The two marks are the frame's bottom left corner, 24 rows below the origin, and "QEL" in the
  // origin row. For an origin of 11,4 the corner is looked for at column 11, row 28. Requiring the
  // alternate screen keeps shell text from counting. The cells between the marks are not looked
  // at, so callers that compare the whole screen wait for quiet as well.
  const auto& vt = s.Screen();
  return vt.AltScreen() && vt.Cell(originColumn, originRow + kRows - 1).ch == U'\u255A' &&
         vt.Text(originColumn, originRow, kColumns).find("QEL") != std::string::npos;
}

// One terminal to imitate: `term` and `colorterm` go into the program's environment, and `colours`
// is the mode it is expected to choose from them.
struct Mode {
  const char* name;
  const char* term;
  const char* colorterm;
  ColourMode colours;
};

// Compares each of the 80 x 25 cells with the headless frame, then the cursor. In an attribute the
// low four bits are the foreground, the next three the background and the top bit blinking: 0x1F
// is foreground 15 on background 1, steady. The origin is the terminal cell where the frame's
// column 1, row 1 should be.
void ExpectScreen(const testsupport::VtScreen& vt, const console::Frame& e, ColourMode colours,
                  int originColumn, int originRow) {
  int wrong = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = console::CellOffset(column, row);
      const std::uint8_t ch = e.cells[at];
      const std::uint8_t attr = e.cells[at + 1];
      // Both origin and cell positions count from 1, hence the minus one: with an origin column of
      // 11, frame column 80 is terminal column 90.
      const auto cell = vt.Cell(originColumn + column - 1, originRow + row - 1);
      // A blank shows only its background (reverse video or underline on a monochrome display).
      const bool blank = console::Cp437Blank(ch);
      // A blank has to arrive as a plain space whatever its byte in the frame was, and its
      // blinking is not compared since nothing would be seen of it. Other characters must match in
      // glyph and in blinking.
      bool ok = blank ? cell.ch == U' '
                      : cell.ch == console::Cp437Glyph(ch) && cell.blink == bool(attr & 0x80);
      if (blank && colours == ColourMode::kMonochrome) {
        const bool reverse = (attr & 0x70) != 0;
        // Underline stands for foreground 1 or 9 on black, and reverse wins over it: 0x01 is
        // underlined, 0x70 and 0x71 are both reversed without underline. Bold is left out here
        // because it does not show on a blank.
        ok = ok && cell.reverse == reverse && cell.underline == (!reverse && (attr & 7) == 1);
      } else if (blank) {
        // The foreground of a blank is invisible, so the program may leave any value there without
        // failing the test.
        ok = ok && cell.bg == testsupport::ShownColour(vt, (attr >> 4) & 7, colours);
      } else if (colours == ColourMode::kMonochrome) {
        const bool reverse = (attr & 0x70) != 0;  // any background but black
        ok = ok && cell.reverse == reverse && cell.bold == bool(attr & 8) &&
             cell.underline == (!reverse && (attr & 7) == 1);
      } else {
        // The foreground uses four bits, bright colours included, but the background only three,
        // because the top bit was already compared as blinking.
        ok = ok && cell.fg == testsupport::ShownColour(vt, attr & 15, colours) &&
             cell.bg == testsupport::ShownColour(vt, (attr >> 4) & 7, colours);
      }
      // The count goes up for each wrong cell, but only the first five are described, so a wholly
      // wrong screen does not flood the log; the total is checked after the loops.
      if (!ok && ++wrong <= 5) {
        ADD_FAILURE() << "cell " << column << "," << row << ": expected byte " << int(ch)
                      << " attr " << std::hex << int(attr) << ", shows U+" << int(cell.ch) << " fg "
                      << cell.fg << " bg " << cell.bg << std::dec;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(vt.CursorColumn(), originColumn + e.cursorColumn - 1);
  EXPECT_EQ(vt.CursorRow(), originRow + e.cursorRow - 1);
  EXPECT_TRUE(vt.CursorVisible());
}

class MainScreen : public ::testing::TestWithParam<Mode> {};

TEST_P(MainScreen, CellByCellWithColoursAndCursor) {
  const Mode& mode = GetParam();
  // The headless console is told whether there are colours too, so that both runs start from the
  // same kind of display before their attributes are compared.
  const console::Frame expected = HeadlessFirstScreen(mode.colours != ColourMode::kMonochrome);
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.environment["TERM"] = mode.term;
  options.environment["COLORTERM"] = mode.colorterm;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); })) << s.Screen().Row(1);
  // The wait above is met by two marks on the screen, so the rest may still be on its way;
  // comparing before the output settles could fail at random.
  s.WaitQuiet(50);
  ExpectScreen(s.Screen(), expected, mode.colours, 1, 1);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

// The first two cases share a TERM and differ only in COLORTERM, so they show that this variable
// decides between true colour and the 256 indexed colours. The remaining cases are told apart by
// TERM alone. The names become part of the test names, where googletest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, MainScreen,
    ::testing::Values(Mode{"truecolour", "xterm-256color", "truecolor", ColourMode::kTrueColour},
                      Mode{"indexed", "xterm-256color", "", ColourMode::kIndexed256},
                      Mode{"ansi16", "xterm-16color", "", ColourMode::kAnsi16},
                      Mode{"ansi8", "xterm", "", ColourMode::kAnsi8},
                      Mode{"monochrome", "vt100", "", ColourMode::kMonochrome}),
    [](const auto& info) { return std::string(info.param.name); });

// Put on the terminal before the program starts and expected again afterwards. It holds "QEL"
// itself, so that text alone would not prove that dataentry is showing.
const char kShellScreen[] = "$ ls\r\nQELJan.DAT  notes.txt\r\n$ dataentry";

// Each case uses either keys or a signal, the other being empty or 0. In `exit` the first number
// is the exit code and the second the signal: {255, 0} is a program that ended by itself, {-1,
// SIGSEGV} one ended by the signal.
struct WayOut {
  const char* name;
  std::string keys;  // sent to the program
  int signal;        // or this signal
  Exit exit;
};

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, GiveTheTerminalBackWithTheExitCode) {
  const WayOut& way = GetParam();
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.before = kShellScreen;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  if (!way.keys.empty()) s.Send(way.keys);
  if (way.signal != 0) s.Signal(way.signal);
  EXPECT_EQ(s.WaitExit(), way.exit) << Describe(s.WaitExit(0));
  ExpectGivenBack(s, kShellScreen);
  // Nothing was typed into a sheet, so even the signals that keep unsaved typing must leave the
  // directory empty.
  EXPECT_EQ(dir.List(), "") << "nothing is saved";
}

// Ctrl-C and four of the signals are turned into an ordinary exit with 255. For the others the
// parent must still see death by that same signal, although the terminal has been restored first.
INSTANTIATE_TEST_SUITE_P(Ends, WaysOut,
                         ::testing::Values(WayOut{"Esc", "\x1b", 0, Exit{0, 0}},
                                           WayOut{"CtrlC", "\x03", 0, Exit{255, 0}},
                                           WayOut{"SIGINT", "", SIGINT, Exit{255, 0}},
                                           WayOut{"SIGTERM", "", SIGTERM, Exit{255, 0}},
                                           WayOut{"SIGHUP", "", SIGHUP, Exit{255, 0}},
                                           WayOut{"SIGQUIT", "", SIGQUIT, Exit{255, 0}},
                                           WayOut{"SIGSEGV", "", SIGSEGV, Exit{-1, SIGSEGV}},
                                           WayOut{"SIGABRT", "", SIGABRT, Exit{-1, SIGABRT}},
                                           WayOut{"SIGXCPU", "", SIGXCPU, Exit{-1, SIGXCPU}},
                                           WayOut{"SIGUSR1", "", SIGUSR1, Exit{-1, SIGUSR1}},
                                           WayOut{"SIGUSR2", "", SIGUSR2, Exit{-1, SIGUSR2}},
                                           WayOut{"SIGALRM", "", SIGALRM, Exit{-1, SIGALRM}},
                                           WayOut{"SIGVTALRM", "", SIGVTALRM, Exit{-1, SIGVTALRM}},
                                           WayOut{"SIGPROF", "", SIGPROF, Exit{-1, SIGPROF}},
                                           WayOut{"SIGTRAP", "", SIGTRAP, Exit{-1, SIGTRAP}},
                                           WayOut{"SIGSYS", "", SIGSYS, Exit{-1, SIGSYS}},
                                           WayOut{"SIGPWR", "", SIGPWR, Exit{-1, SIGPWR}},
                                           WayOut{"FirstRealTimeSignal", "", SIGRTMIN,
                                                  Exit{-1, SIGRTMIN}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hang-up, a shutdown and every other signal that ends the program, sent from outside, keep
// the typing not saved in QEL<Mon>.DAT.save beside the month file; Ctrl-C and SIGQUIT leave
// without saving, and a sheet with nothing new leaves no copy. A hang-up and a shutdown end with
// 255, the other signals by their own default once the terminal is back.
struct HangUp {
  const char* name;
  std::string keys;  // after Enter has chosen January
  int signal;        // 0: the keys end the program
  bool copy;
  // Cases that leave this out expect the ordinary exit with 255; those ended by the signal's
  // default action have to name it.
  Exit exit = Exit{255, 0};
};

// Googletest finds this by argument type when it prints a parameter; otherwise it would dump the
// bytes of the struct. It has to stay in the same namespace as HangUp.
void PrintTo(const HangUp& c, std::ostream* out) {
  *out << c.name;
}

// A change, then `signal` from outside: the copy is kept and the signal ends the program.
HangUp KeptBy(const char* name, int signal) {
  // KeptBy("SIGPWR", SIGPWR), for example, types x, sends SIGPWR, expects the copy and expects
  // {-1, SIGPWR} as the end.
  return HangUp{name, "x", signal, true, Exit{-1, signal}};
}

class HangUps : public ::testing::TestWithParam<HangUp> {};

// True when some row of the screen holds `text`.
bool Shows(PtySession& s, const std::string& text) {
  // Each row is searched separately, so text that runs over from one row to the next is not found.
  for (int row = 1; row <= kRows; ++row) {
    if (s.Screen().Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_P(HangUps, KeepTheTypingOnlyWhenItWasNotSaved) {
  const HangUp& way = GetParam();
  if (testsupport::kInEmulator && way.signal == SIGRTMAX) {
    GTEST_SKIP() << "qemu-user does not pass the last real-time signal on to the program it runs";
  }
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  s.Send("\r");
  // An empty field of 70 blanks between brackets shows that the sheet is open. Without this wait
  // the next keys could be sent while the month choice is still showing.
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "[" + std::string(70, ' ') + "]"); }));
  s.Send(way.keys);
  if (way.signal != 0) {
    if (!way.keys.empty()) {
      // The typed x appears as a capital X. The signal must wait for it: sent earlier, it could
      // overtake the key, and the program would end with no change to keep. Cases ended by their
      // own keys skip this, as their screen may be gone at once.
      ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "[X "); }));
    }
    s.Signal(way.signal);
  }
  EXPECT_EQ(s.WaitExit(), way.exit) << Describe(s.WaitExit(0));
  const std::string sheet = testsupport::MonthFileWithFirstLine("X");
  if (way.copy) {
    // The listing must be exactly this one name, so the month file itself has not been written.
    EXPECT_EQ(dir.List(), "QELJan.DAT.save");
    EXPECT_EQ(dir.Read("QELJan.DAT.save"), sheet);
  } else {
    EXPECT_EQ(dir.List().find("QELJan.DAT.save"), std::string::npos) << dir.List();
  }
}

// The same change is followed by different endings, which shows that the ending decides whether a
// copy is kept. The two cases without a change show the reverse, that a signal alone makes no
// copy. Faults such as SIGSEGV are sent from outside here, not caused by the program.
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

// Goes from 60 x 20 to 70 x 21, still too small, and then to 80 x 25. The middle step proves that
// the notice follows the size, as its third row names the current one.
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
  // The program gets time to act on the Esc; asking at once whether it runs would succeed even if
  // the key were about to end it.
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
  // One column short with rows to spare: being too narrow is enough by itself to bring up the
  // notice.
  options.columns = 79;
  options.rows = 25;
  PtySession s(kDataentry, options);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("79 x 25") != std::string::npos; }));
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_FALSE(s.Screen().AltScreen());
}

TEST(Resize, ALargerTerminalShowsTheScreenCentred) {
  const console::Frame expected = HeadlessFirstScreen(true);
  testsupport::TempDir dir;
  PtySession s(kDataentry, InDirectory(dir.Path()));
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }));
  // Centring leaves (100 - 80) / 2 = 10 columns on the left and (31 - 25) / 2 = 3 rows above, so
  // the frame starts at column 11, row 4, and ends at column 90, row 28.
  s.Resize(100, 31);
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s, 11, 4); }));
  s.WaitQuiet(50);
  ExpectScreen(s.Screen(), expected, ColourMode::kTrueColour, 11, 4);
  // Columns 5 and 95 lie in the left and right margins, and all 31 rows are covered, so leftovers
  // of the screen drawn before the resize would be noticed there.
  for (int row = 1; row <= 31; ++row) {
    EXPECT_TRUE(s.Screen().Cell(5, row).bgDefault) << row;
    EXPECT_EQ(s.Screen().Cell(95, row).ch, U' ') << row;
  }
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Queries, ATerminalThatNeverAnswersDoesNotHangTheStart) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.answerQueries = false;
  PtySession s(kDataentry, options);
  // With its queries unanswered the program must go on by itself, and the main screen has to be up
  // within this shorter limit.
  ASSERT_TRUE(s.WaitFor([&] { return MainScreenShown(s); }, 1000));
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
}

TEST(Locale, WithoutUtf8TheFramesArePlain) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir.Path());
  options.environment["LANG"] = "C";
  PtySession s(kDataentry, options);
  // MainScreenShown cannot serve here, since it looks for the line-drawing corner; in this locale
  // a plus sign stands in its place.
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Screen().Cell(1, 25).ch == U'+' && s.Screen().Row(1).find("QEL") != std::string::npos;
  })) << s.Screen().Row(25);
  EXPECT_EQ(s.Screen().Text(1, 2, 3), "+--");
  EXPECT_EQ(s.Screen().Cell(1, 3).ch, U'|');
  // The loop variable is unsigned on purpose: where char is signed, bytes from 0x80 up would be
  // negative and pass the comparison. The check covers everything sent, not just what is left on
  // the screen.
  for (unsigned char c : s.Output()) EXPECT_LT(c, 0x80);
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
  // The file must exist but stay empty: neither drawing nor control sequences may go to standard
  // output when it is redirected.
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(NoTerminal, SaysSoOnStandardErrorAndExitsWithOne) {
  const testsupport::ChildEnd end = testsupport::RunInChild([] {
    setsid();  // no controlling terminal
    // Standard error goes where the child's standard output went, to the test.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    const int null = open("/dev/null", O_RDWR);
    // This must come after standard error has been copied from standard output; the other way
    // round the message would vanish into /dev/null.
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    // A successful exec does not return, so 127 is reached only when the program could not be
    // started, and the check for exit code 1 then fails.
    testsupport::ExecProgram(kDataentry, "dataentry", {});
    return 127;
  });
  const std::string& message = end.output;
  ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
  EXPECT_EQ(end.exitCode, 1);
  // Exactly one line feed means a one-line message, with no screen output or second complaint on
  // further lines.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("terminal"), std::string::npos) << message;
}

}  // namespace

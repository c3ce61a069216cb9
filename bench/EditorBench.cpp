// Figures of the editor on a terminal: the bytes the terminal receives for each typed character,
// the processor time an idle editor takes over ten seconds, how often the idle month grid and
// the idle editor wake up (context switches a second, from /proc), and the time from a key
// typed after the idle seconds to its echo. Runs the real dataentry in a pseudo-terminal in a
// fresh directory; prints the figures.
//
//   bench_editor [idle seconds]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/ProcessCounters.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

// Wake-ups a second of the program over `seconds` in which nothing is typed.
double IdleWakeups(testsupport::PtySession& s, int seconds) {
  const long before = bench::ContextSwitches(s.Pid());
  s.Pump(seconds * 1000);
  return static_cast<double>(bench::ContextSwitches(s.Pid()) - before) / seconds;
}

int Fail(const char* what) {
  std::fprintf(stderr, "bench_editor: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  testsupport::TempDir dir;
  testsupport::PtySession::Options options;
  options.workingDirectory = dir.Path();
  testsupport::PtySession s(QEL_DATAENTRY, options);
  if (!s.WaitFor([&] { return s.Screen().Text(34, 5, 3) == "Jan"; })) return Fail("no selector");
  s.WaitQuiet(100);
  const double gridWakeups = IdleWakeups(s, idleSeconds);
  s.Send("\r");
  if (!s.WaitFor([&] { return s.Screen().CursorColumn() == 5 && s.Screen().CursorRow() == 13; })) {
    return Fail("no editor");
  }
  s.WaitQuiet(100);

  // Typing: one character at a time, each waited for on the screen.
  const std::string text = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 ABCDEFGHIJKLMN";
  const std::size_t before = s.Mark();
  const double cpuBefore = bench::CpuNs(s.Pid()) / 1e6;
  const long typingSwitches = bench::ContextSwitches(s.Pid());
  for (std::size_t i = 0; i < text.size(); ++i) {
    s.Send(std::string(1, text[i]));
    const int column = static_cast<int>(i) + 5;
    if (!s.WaitFor([&] { return s.Screen().Text(column, 13, 1) == std::string(1, text[i]); })) {
      return Fail("a typed character did not show");
    }
  }
  s.WaitQuiet(100);
  const double typedBytes = static_cast<double>(s.Mark() - before) / text.size();
  const double typedCpu = (bench::CpuNs(s.Pid()) / 1e6 - cpuBefore) / text.size();
  const double typedWakeups =
      static_cast<double>(bench::ContextSwitches(s.Pid()) - typingSwitches) / text.size();

  // Idle: nothing typed for a while.
  const std::size_t idleBefore = s.Mark();
  const double idleCpuBefore = bench::CpuNs(s.Pid()) / 1e6;
  const long switchesBefore = bench::ContextSwitches(s.Pid());
  s.Pump(idleSeconds * 1000);
  const double editorWakeups =
      static_cast<double>(bench::ContextSwitches(s.Pid()) - switchesBefore) / idleSeconds;
  const double idleCpu = bench::CpuNs(s.Pid()) / 1e6 - idleCpuBefore;
  const std::size_t idleBytes = s.Mark() - idleBefore;

  // A key after the idle time: how long until the terminal shows it.
  // The reader sleeps in poll until the echo comes: spinning on the pseudo-terminal instead
  // showed 0.4 to 4 ms here for an echo that takes 0.2 ms.
  const auto sent = std::chrono::steady_clock::now();
  s.Send("Z");
  double echoMs = 0;
  for (;;) {
    s.PumpNext(50);
    echoMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    if (s.Screen().Text(74, 13, 1) == "Z") break;
    if (echoMs > 2000) return Fail("the key typed after the idle time did not show");
  }

  std::printf("typed characters:            %zu\n", text.size());
  std::printf("bytes per typed character:   %.1f\n", typedBytes);
  std::printf("cpu per typed character:     %.0f us\n", typedCpu * 1000);
  std::printf("wakeups per typed character: %.1f\n", typedWakeups);
  std::printf("idle seconds:                %d\n", idleSeconds);
  std::printf("cpu while idle:              %.0f ms (%.2f %% of one core)\n", idleCpu,
              100.0 * idleCpu / (idleSeconds * 1000.0));
  std::printf("bytes sent while idle:       %zu\n", idleBytes);
  std::printf("wakeups/s, idle month grid:  %.1f\n", gridWakeups);
  std::printf("wakeups/s, idle editor:      %.1f\n", editorWakeups);
  std::printf("key to echo after idle:      %.2f ms (as read through the pseudo-terminal)\n",
              echoMs);

  s.Send("\x1bOQ");
  s.WaitFor([&] { return s.Screen().Text(31, 9, 12) == "FILE MANAGER"; });
  s.Send("\x1b[A\r");
  const testsupport::Exit exit = s.WaitExit();
  return exit.code == 0 ? 0 : Fail("dataentry did not end with exit code 0");
}

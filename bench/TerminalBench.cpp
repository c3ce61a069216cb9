// Figures of the terminal front end, for the real dataentry in a pseudo-terminal of 80 x 25,
// measured from the pseudo-terminal: the bytes of the first frame, of a redraw after a resize, of
// the editor's help page opened and closed, of the swap pop-up; the bytes, the processor time
// (the scheduler's own count, /proc/PID/schedstat) and the wake-ups (context switches) per
// highlight move (only keys that move the highlight) and per typed character, keys sent as a
// person types them (one every 50 ms), and per character of a key held down (30 a second); the
// time from a key after a pause to its echo, over many keys; the wake-ups a second of the idle
// month grid and the idle editor; the time from the start to the first frame, read by a bare
// reader of the pseudo-terminal without a terminal emulator. Beside them the same screens through
// ncurses, written as people write it (bench_curses_replay: a window for a box, only what changed
// drawn; ncurses decides what to send), measured the same way, in the same colours, just before;
// and the floor, a program that only waits for a key, reads it and writes a move's bytes,
// measured the same way in rounds between dataentry's keys. Processor times are the median of
// the rounds: the machine's load varies the kernel's part of a key from one moment to the next.
//
//   bench_terminal [idle seconds, default 10]
// QEL_BENCH_DATAENTRY names another build's dataentry to measure instead (the ncurses peer stays
// this build's screens), for figures before and after a change.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/CursesPeer.h"
#include "bench/Pacing.h"
#include "tests/support/DataentryScreens.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/XtermKeys.h"

namespace {

using bench::BytesFor;
using bench::Idle;
using bench::IdleFor;
using bench::PerKey;
using testsupport::MonthGridShown;
using testsupport::PtySession;
using Clock = std::chrono::steady_clock;

using testsupport::xterm::kDown;
using testsupport::xterm::kF1;
using testsupport::xterm::kF3;
using testsupport::xterm::kHome;
using testsupport::xterm::kLeft;
using testsupport::xterm::kRight;
using testsupport::xterm::kUp;

constexpr int kEchoes = 200;      // keys after a pause, timed one by one
constexpr int kEchoPauseMs = 60;  // the pause before each: the program sleeps in its wait

const char* Program() {
  const char* other = std::getenv("QEL_BENCH_DATAENTRY");
  return other != nullptr && *other != '\0' ? other : QEL_DATAENTRY;
}

// A path through the month grid (4 x 3) on which every key moves the highlight.
std::vector<std::string> GridPath(int rounds) {
  const std::vector<std::string> round = {kRight, kRight, kRight, kDown, kLeft, kLeft, kLeft, kDown,
                                          kRight, kRight, kRight, kUp,   kLeft, kLeft, kLeft, kUp};
  std::vector<std::string> path;
  for (int r = 0; r < rounds; ++r) path.insert(path.end(), round.begin(), round.end());
  return path;
}

std::vector<std::string> Letters(int count) {
  std::vector<std::string> keys;
  for (int k = 0; k < count; ++k) keys.emplace_back(1, static_cast<char>('A' + k % 26));
  return keys;
}

// The colours of a pass: the terminal's name and COLORTERM, and the ncurses peer's colours.
struct Pass {
  const char* name;
  const char* term;
  const char* colorterm;
  const char* peerColours;  // nullptr: no peer
  bool timed;               // processor time, wake-ups, echoes and idle measured too
};

struct Figures {
  double firstFrame = 0, resize = 0, helpOpen = 0, helpClose = 0, swap = 0, startMs = 0;
  PerKey move, typed, held;
  std::vector<double> echoMs;
  Idle idleGrid, idleEditor;
};

// Where a full frame begins: the clear, with the attribute change just before it.
std::size_t FrameStart(const std::string& out, std::size_t from) {
  std::size_t at = out.find("\x1b[2J", from);
  if (at == std::string::npos) return out.size();
  if (at > 0 && out[at - 1] == 'm') {
    const std::size_t esc = out.rfind('\x1b', at - 1);
    if (esc != std::string::npos && esc >= from) at = esc;
  }
  return at;
}

PtySession::Options Options(const testsupport::TempDir& dir, const Pass& pass) {
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.environment["TERM"] = pass.term;
  o.environment["COLORTERM"] = pass.colorterm;
  return o;
}

// The time from the start to the whole first frame, as a bare reader of the pseudo-terminal
// sees it (it answers only the question where the cursor is, at once, as a terminal that repeats
// characters does; the first frame waits for that answer): the program is started and its bytes
// read until the first frame's last bytes, `frameEnd`, have come.
double StartMs(const Pass& pass, const std::string& frameEnd, const std::string& directory) {
  int master = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const auto t0 = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("TERM", pass.term, 1);
    setenv("COLORTERM", pass.colorterm, 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(Program(), Program(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string got;
  char buf[65536];
  double ms = -1;
  bool answered = false;
  while (got.find(frameEnd) == std::string::npos) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    if (!answered && got.find("\x1b[?6n") != std::string::npos) {
      answered = write(master, "\x1b[?1;4R", 7) == 7;
    }
  }
  if (got.find(frameEnd) != std::string::npos) {
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return ms;
}

// The least a program can do for a key (bench_key_floor: a wait, a read, a move's 58 bytes
// written), its keys sent as dataentry's are and between them, in rounds, so that both are
// measured at the same moments: the part of a key's processor time and wake-ups that is the
// kernel's and the machine's.
struct Floor {
  PerKey move, typed, held;
  std::vector<double> echoMs;
};

constexpr int kRounds = 4;  // parts of each run of keys, alternating with the floor's

Figures Measure(const Pass& pass, int idleSeconds, Floor& floor) {
  Figures f;
  testsupport::TempDir dir;
  PtySession s(Program(), Options(dir, pass));
  PtySession bare(QEL_KEY_FLOOR, testsupport::InDirectory(dir.Path()));
  s.WaitFor([&] { return MonthGridShown(s); }, 5000);
  s.WaitQuiet(100);
  const std::string& out = s.Output();
  // The frame ends with the cursor placed on the grid: its last bytes mark its end.
  const std::string frameEnd = out.substr(out.size() - std::min<std::size_t>(out.size(), 24));
  f.firstFrame = static_cast<double>(out.size() - FrameStart(out, 0));
  const int rounds = pass.timed ? kRounds : 1;
  bench::Beside moves = bench::PacedBeside(s, GridPath(4), bare, "x", bench::kTypingMs, rounds);
  f.move = moves.program;
  floor.move = moves.beside;
  if (pass.timed) f.idleGrid = IdleFor(s, idleSeconds);
  BytesFor(s, "\r");  // January: its sheet and the editor
  bench::Beside typed = bench::PacedBeside(s, Letters(60), bare, "x", bench::kTypingMs, rounds);
  f.typed = typed.program;
  floor.typed = typed.beside;
  if (pass.timed) {
    BytesFor(s, kHome);
    bench::Beside held = bench::PacedBeside(s, Letters(60), bare, "x", bench::kHeldMs, rounds);
    f.held = held.program;
    floor.held = held.beside;
    f.idleEditor = IdleFor(s, idleSeconds);
    // A letter after a pause, and Left to type the next one over it; the floor's between.
    for (int round = 0; round < kRounds; ++round) {
      for (double ms : bench::EchoesAfterIdle(s, "Z", kLeft, kEchoes / kRounds, kEchoPauseMs))
        f.echoMs.push_back(ms);
      for (double ms : bench::EchoesAfterIdle(bare, "x", "", kEchoes / kRounds, kEchoPauseMs))
        floor.echoMs.push_back(ms);
    }
  }
  bare.Send("q");
  bare.WaitExit(2000);
  f.helpOpen = BytesFor(s, kF1);
  f.helpClose = BytesFor(s, " ");
  // A resize: the window's contents are unknown, everything is drawn again.
  std::size_t mark = s.Mark();
  s.Signal(SIGWINCH);
  s.WaitFor([&] { return s.Mark() > mark; }, 2000);
  s.WaitQuiet(40, 2000);
  f.resize = static_cast<double>(s.Mark() - FrameStart(s.Output(), mark));
  f.swap = BytesFor(s, kF3);
  s.Signal(SIGKILL);

  std::vector<double> starts;
  for (int run = 0; run < 15; ++run) {
    const double ms = StartMs(pass, frameEnd, dir.Path());
    if (ms >= 0) starts.push_back(ms);
  }
  f.startMs = bench::Median(starts);
  return f;
}

// A figure, and beside it the ncurses peer's and the floor's where they are given (< 0: none).
void Row(const char* what, double ours, const char* unit, double peer = -1, double floor = -1) {
  std::printf("  %-36s %8.1f %-6s", what, ours, unit);
  if (peer >= 0) std::printf("   ncurses %8.1f", peer);
  if (floor >= 0) std::printf("%s   floor %8.1f", peer >= 0 ? "" : "                  ", floor);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int idle = argc > 1 ? std::atoi(argv[1]) : 10;
  std::printf(
      "dataentry in a pseudo-terminal of 80 x 25 (C.UTF-8), measured from the pseudo-terminal;\n"
      "keys typed %d ms apart, a held key %d times a second; ncurses: the same screens written\n"
      "the usual way, in the same colours; floor: a bare key echo (wait, read, write 58 B)\n",
      bench::kTypingMs, 1000 / bench::kHeldMs);
  const bench::PeerScript script{GridPath(4), Letters(60)};
  const Pass passes[] = {
      {"16 colours (xterm-16color)", "xterm-16color", "", "16", false},
      {"256 colours (xterm-256color)", "xterm-256color", "", "256", true},
      {"truecolour (xterm-256color, COLORTERM=truecolor)", "xterm-256color", "truecolor", nullptr,
       false},
  };
  for (const Pass& pass : passes) {
    bench::Peer peer;
    if (pass.peerColours != nullptr) peer = bench::CursesPeer(script, pass.term, pass.peerColours);
    Floor floor;
    const Figures f = Measure(pass, idle, floor);
    auto withPeer = [&](double v) { return peer.ok ? v : -1.0; };
    std::printf("%s:\n", pass.name);
    Row("first frame", f.firstFrame, "bytes", withPeer(peer.firstFrame));
    Row("redraw after a resize", f.resize, "bytes");
    Row("editor help opened", f.helpOpen, "bytes", withPeer(peer.helpOpen));
    Row("editor help closed", f.helpClose, "bytes", withPeer(peer.helpClose));
    Row("swap pop-up (F3)", f.swap, "bytes");
    Row("highlight move (64 real moves)", f.move.bytes, "bytes", withPeer(peer.move.bytes));
    Row("typed character (60)", f.typed.bytes, "bytes", withPeer(peer.typed.bytes));
    if (pass.timed) {
      Row("  processor time per move", f.move.cpuUs, "us", withPeer(peer.move.cpuUs),
          floor.move.cpuUs);
      Row("  wake-ups per move", f.move.wakeups, "", withPeer(peer.move.wakeups),
          floor.move.wakeups);
      Row("  processor time per character", f.typed.cpuUs, "us", withPeer(peer.typed.cpuUs),
          floor.typed.cpuUs);
      Row("  wake-ups per character", f.typed.wakeups, "", withPeer(peer.typed.wakeups),
          floor.typed.wakeups);
      Row("held key: processor time a key", f.held.cpuUs, "us", withPeer(peer.held.cpuUs),
          floor.held.cpuUs);
      Row("held key: wake-ups a key", f.held.wakeups, "", withPeer(peer.held.wakeups),
          floor.held.wakeups);
      std::printf("  key to echo after %d ms idle (%zu keys):\n", kEchoPauseMs, f.echoMs.size());
      Row("  median", bench::Median(f.echoMs), "ms", -1, bench::Median(floor.echoMs));
      Row("  99th percentile", bench::Percentile(f.echoMs, 99), "ms", -1,
          bench::Percentile(floor.echoMs, 99));
      if (idle > 0) {
        std::printf("  idle for %d s:\n", idle);
        Row("  wake-ups a second, month grid", f.idleGrid.wakeups, "");
        Row("  wake-ups a second, editor", f.idleEditor.wakeups, "");
        Row("  processor, month grid", f.idleGrid.cpuPct, "% core");
        Row("  processor, editor", f.idleEditor.cpuPct, "% core");
        Row("  bytes sent, month grid and editor", f.idleGrid.bytes + f.idleEditor.bytes, "bytes");
      }
    }
    Row("start to the whole first frame", f.startMs, "ms", -1);
    std::printf("  (median of 15 starts, read by a bare reader)\n");
  }
  return 0;
}

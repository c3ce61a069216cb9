// Figures of the terminal front end, for the real dataentry in a pseudo-terminal of 80 x 25
// (xterm-256color), measured from the pseudo-terminal: the bytes of the first frame, of a redraw
// after a resize, of the editor's help page opened and closed, of the swap pop-up; the bytes,
// the processor time (the scheduler's own count, /proc/PID/schedstat) and the wake-ups (context
// switches) per highlight move (only keys that move the highlight) and per typed character,
// each key waited for on the screen before the next, over many keys; the wake-ups a second of
// the idle month grid and the idle editor; the time from the start to the first frame, read by
// a bare reader of the pseudo-terminal without a terminal emulator. Beside them the same
// screens through ncurses, written as people write it (a background, then the things on it;
// ncurses decides what to send), measured the same way; and the floor, a program that only waits
// for a key, reads it and writes a move's bytes, measured the same way just after the moves.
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
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/ProcessCounters.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "console/terminal/Writer.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::PtySession;
using Clock = std::chrono::steady_clock;

const std::string kRight = "\x1b[C", kLeft = "\x1b[D", kUp = "\x1b[A", kDown = "\x1b[B";
const std::string kF1 = "\x1bOP", kF3 = "\x1bOR";

const char* Program() {
  const char* other = std::getenv("QEL_BENCH_DATAENTRY");
  return other != nullptr && *other != '\0' ? other : QEL_DATAENTRY;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The bytes one key costs: sent, then everything the program answers until it is quiet.
std::size_t BytesFor(PtySession& s, const std::string& key) {
  const std::size_t mark = s.Mark();
  s.Send(key);
  s.WaitFor([&] { return s.Mark() > mark; }, 2000);
  s.WaitQuiet(40, 2000);
  return s.Mark() - mark;
}

// Keys sent one at a time, each waited for until the program is quiet again: bytes, processor
// time and wake-ups per key.
struct PerKey {
  double bytes = 0, medianBytes = 0, cpuUs = 0, wakeups = 0;
};
PerKey Keys(PtySession& s, const std::vector<std::string>& keys) {
  PerKey k;
  std::vector<double> each;
  const double cpu = bench::CpuNs(s.Pid());
  const long switches = bench::ContextSwitches(s.Pid());
  for (const std::string& key : keys) each.push_back(static_cast<double>(BytesFor(s, key)));
  const double n = static_cast<double>(keys.size());
  k.bytes = std::accumulate(each.begin(), each.end(), 0.0) / n;
  k.medianBytes = Median(each);
  k.cpuUs = (bench::CpuNs(s.Pid()) - cpu) / 1000 / n;
  k.wakeups = static_cast<double>(bench::ContextSwitches(s.Pid()) - switches) / n;
  return k;
}

// Wake-ups a second and processor time over `seconds` in which nothing is typed.
struct Idle {
  double wakeups = 0, cpuPct = 0;
};
Idle IdleFor(PtySession& s, int seconds) {
  Idle idle;
  if (seconds <= 0) return idle;
  const double cpu = bench::CpuNs(s.Pid());
  const long switches = bench::ContextSwitches(s.Pid());
  s.Pump(seconds * 1000);
  idle.wakeups = static_cast<double>(bench::ContextSwitches(s.Pid()) - switches) / seconds;
  idle.cpuPct = (bench::CpuNs(s.Pid()) - cpu) / (seconds * 1e9) * 100;
  return idle;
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

struct Figures {
  double firstFrame = 0, resize = 0, helpOpen = 0, helpClose = 0, swap = 0, startMs = 0;
  PerKey move, typed, floor;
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

PtySession::Options Options(const testsupport::TempDir& dir, const char* colorterm) {
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.environment["COLORTERM"] = colorterm;
  return o;
}

bool GridShown(PtySession& s) {
  return s.Screen().Text(34, 5, 3) == "Jan";
}

// The time from the start to the whole first frame, as a bare reader of the pseudo-terminal
// sees it (it answers only the question where the cursor is, at once, as a terminal that repeats
// characters does; the first frame waits for that answer): the program is started and its bytes
// read until the first frame's last bytes, `frameEnd`, have come.
double StartMs(const char* colorterm, const std::string& frameEnd, const std::string& directory) {
  int master = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const auto t0 = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", colorterm, 1);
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
// written), keys sent and waited for as dataentry's are, at the same moment: the part of a key's
// processor time that is the kernel's and the machine's.
PerKey FloorKeys(int count) {
  testsupport::TempDir dir;
  PtySession s(QEL_KEY_FLOOR, testsupport::InDirectory(dir.Path()));
  const PerKey k = Keys(s, std::vector<std::string>(static_cast<std::size_t>(count), "x"));
  s.Send("q");
  s.WaitExit(2000);
  return k;
}

Figures Measure(const char* colorterm, int idleSeconds) {
  Figures f;
  testsupport::TempDir dir;
  PtySession s(Program(), Options(dir, colorterm));
  s.WaitFor([&] { return GridShown(s); }, 5000);
  s.WaitQuiet(100);
  const std::string& out = s.Output();
  // The frame ends with the cursor placed on the grid: its last bytes mark its end.
  const std::string frameEnd = out.substr(out.size() - std::min<std::size_t>(out.size(), 24));
  f.firstFrame = static_cast<double>(out.size() - FrameStart(out, 0));
  f.move = Keys(s, GridPath(4));
  f.floor = FloorKeys(64);
  f.idleGrid = IdleFor(s, idleSeconds);
  BytesFor(s, "\r");  // January: its sheet and the editor
  f.typed = Keys(s, Letters(60));
  f.idleEditor = IdleFor(s, idleSeconds);
  f.helpOpen = static_cast<double>(BytesFor(s, kF1));
  f.helpClose = static_cast<double>(BytesFor(s, " "));
  // A resize: the window's contents are unknown, everything is drawn again.
  std::size_t mark = s.Mark();
  s.Signal(SIGWINCH);
  s.WaitFor([&] { return s.Mark() > mark; }, 2000);
  s.WaitQuiet(40, 2000);
  f.resize = static_cast<double>(s.Mark() - FrameStart(s.Output(), mark));
  f.swap = static_cast<double>(BytesFor(s, kF3));
  s.Signal(SIGKILL);

  std::vector<double> starts;
  for (int run = 0; run < 15; ++run) {
    const double ms = StartMs(colorterm, frameEnd, dir.Path());
    if (ms >= 0) starts.push_back(ms);
  }
  f.startMs = Median(starts);
  return f;
}

// The screens dataentry shows for a script of keys, one frame after each key, from the
// headless front end: the same frames go to the ncurses peer.
struct Capture : console::headless::Headless {
  std::vector<std::pair<std::size_t, console::Frame>> frames;  // by keys left
  void Show(const console::Screen& screen) override {
    const console::Frame& f = *screen.frame;
    if (!frames.empty() && frames.back().first == KeysLeft()) {
      frames.back().second = f;
    } else {
      frames.emplace_back(KeysLeft(), f);
    }
    Headless::Show(screen);
  }
};

// The frames: the first, then one after each key.
std::vector<console::Frame> ScriptFrames(const std::vector<std::string>& keys) {
  testsupport::TempDir dir;
  auto front = std::make_unique<Capture>();
  Capture* c = front.get();
  for (const auto& k : keys) c->Pause(10).Keys(k);
  console::UseFrontEnd(std::move(front));
  try {
    runtime::Run(dataentry::Program);
  } catch (const console::headless::ScriptExhausted&) {
  }
  std::vector<console::Frame> frames;
  for (const auto& [left, frame] : c->frames) frames.push_back(frame);
  return frames;
}

std::string Headless(const std::string& terminalKey) {
  if (terminalKey == kRight) return std::string(1, '\0') + "M";
  if (terminalKey == kLeft) return std::string(1, '\0') + "K";
  if (terminalKey == kUp) return std::string(1, '\0') + "H";
  if (terminalKey == kDown) return std::string(1, '\0') + "P";
  if (terminalKey == kF1) return std::string(1, '\0') + ";";
  return terminalKey;
}

struct Peer {
  double firstFrame = 0, helpOpen = 0, helpClose = 0;
  PerKey move, typed;
  bool ok = false;
};

// The ncurses peer: the same screens, one frame for each byte it reads.
Peer CursesPeer() {
  const std::vector<std::string> moves = GridPath(4);
  const std::vector<std::string> letters = Letters(60);
  std::vector<std::string> keys = moves;
  keys.push_back("\r");
  keys.insert(keys.end(), letters.begin(), letters.end());
  keys.push_back(kF1);
  keys.push_back(" ");
  std::vector<std::string> script;
  for (const auto& k : keys) script.push_back(Headless(k));
  const auto frames = ScriptFrames(script);
  Peer p;
  if (frames.size() != keys.size() + 1) {
    std::fprintf(stderr, "bench_terminal: %zu frames for %zu keys\n", frames.size(), keys.size());
    return p;
  }
  testsupport::TempDir dir;
  {
    std::ofstream out(dir.Path() + "/frames", std::ios::binary);
    for (const auto& f : frames) {
      out.write(reinterpret_cast<const char*>(f.cells.data()), console::kScreenBytes);
      out.put(static_cast<char>(f.cursorColumn));
      out.put(static_cast<char>(f.cursorRow));
    }
  }
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  o.arguments = {dir.Path() + "/frames"};
  o.environment["COLORTERM"] = "";
  PtySession s(QEL_CURSES_REPLAY, o);
  s.WaitQuiet(100);
  p.firstFrame = static_cast<double>(BytesFor(s, "n"));  // the first frame, ncurses's own set-up
  p.move = Keys(s, std::vector<std::string>(moves.size(), "n"));
  BytesFor(s, "n");
  p.typed = Keys(s, std::vector<std::string>(letters.size(), "n"));
  p.helpOpen = static_cast<double>(BytesFor(s, "n"));
  p.helpClose = static_cast<double>(BytesFor(s, "n"));
  s.Send("q");
  s.WaitExit(2000);
  p.ok = true;
  return p;
}

void Row(const char* what, double ours, const char* unit, double peer = -1) {
  if (peer >= 0) {
    std::printf("  %-34s %8.1f %-8s ncurses %8.1f\n", what, ours, unit, peer);
  } else {
    std::printf("  %-34s %8.1f %s\n", what, ours, unit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int idle = argc > 1 ? std::atoi(argv[1]) : 10;
  std::printf(
      "dataentry in a pseudo-terminal of 80 x 25 (xterm-256color, C.UTF-8), measured from "
      "the pseudo-terminal\n");
  const Peer peer = CursesPeer();
  for (const auto& [name, colorterm] : std::vector<std::pair<const char*, const char*>>{
           {"256 colours", ""}, {"truecolour", "truecolor"}}) {
    const bool indexed = colorterm[0] == '\0';
    const Figures f = Measure(colorterm, indexed ? idle : 0);
    auto withPeer = [&](double v) { return indexed && peer.ok ? v : -1.0; };
    std::printf("%s:\n", name);
    Row("first frame", f.firstFrame, "bytes", withPeer(peer.firstFrame));
    Row("redraw after a resize", f.resize, "bytes");
    Row("editor help opened", f.helpOpen, "bytes", withPeer(peer.helpOpen));
    Row("editor help closed", f.helpClose, "bytes", withPeer(peer.helpClose));
    Row("swap pop-up (F3)", f.swap, "bytes");
    Row("highlight move (64 real moves)", f.move.bytes, "bytes", withPeer(peer.move.bytes));
    Row("  processor time per move", f.move.cpuUs, "us", withPeer(peer.move.cpuUs));
    Row("  wake-ups per move", f.move.wakeups, "", withPeer(peer.move.wakeups));
    Row("  processor time, bare key echo", f.floor.cpuUs, "us (the floor: wait, read, write 58 B)");
    Row("typed character (60)", f.typed.bytes, "bytes", withPeer(peer.typed.bytes));
    Row("  processor time per character", f.typed.cpuUs, "us", withPeer(peer.typed.cpuUs));
    Row("  wake-ups per character", f.typed.wakeups, "", withPeer(peer.typed.wakeups));
    Row("start to the whole first frame", f.startMs, "ms (median of 15, bare reader)");
    if (indexed && idle > 0) {
      std::printf("  idle for %d s:\n", idle);
      Row("  wake-ups a second, month grid", f.idleGrid.wakeups, "");
      Row("  wake-ups a second, editor", f.idleEditor.wakeups, "");
      Row("  processor, month grid", f.idleGrid.cpuPct, "% of one core");
      Row("  processor, editor", f.idleEditor.cpuPct, "% of one core");
    }
  }
  return 0;
}

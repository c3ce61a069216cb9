// Figures of the terminal front end, for the real dataentry in a pseudo-terminal of 80 x 25:
// bytes of the first full frame, bytes per highlight move in the month grid and per typed
// character in the editor (medians), processor time over idle seconds, and the time from start
// to the first full frame. Then the same screens through a terminal library's optimised
// updates (ncurses), for comparison with the diff writer.
//
//   bench_terminal [idle seconds, default 10]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

const std::string kRight = "\x1b[C";
const std::string kLeft = "\x1b[D";

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Processor time of a process so far, in nanoseconds (the scheduler's own count).
double CpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}

bool MainScreenShown(PtySession& s) {
  const auto& vt = s.Screen();
  return vt.Cell(1, 25).ch == U'\u255A' && vt.Row(1).find("QEL") != std::string::npos;
}

// The bytes one key costs: sent, then everything the program answers until it is quiet.
double BytesFor(PtySession& s, const std::string& key) {
  const std::size_t mark = s.Mark();
  s.Send(key);
  s.WaitFor([&] { return s.Mark() > mark; }, 2000);
  s.WaitQuiet(40, 2000);
  return static_cast<double>(s.Mark() - mark);
}

struct Figures {
  double firstFrameBytes = 0, startBytes = 0, firstFrameMs = 0, moveBytes = 0, typedBytes = 0;
  double idleSelectorPct = 0, idleEditorPct = 0;
};

Figures Measure(int idleSeconds, const std::map<std::string, std::string>& env) {
  Figures f;
  std::vector<double> startMs;
  for (int run = 0; run < 7; ++run) {
    testsupport::TempDir dir;
    PtySession::Options o;
    o.workingDirectory = dir.Path();
    for (const auto& [k, v] : env) o.environment[k] = v;
    const auto t0 = Clock::now();
    PtySession s(QEL_DATAENTRY, o);
    s.WaitFor([&] { return MainScreenShown(s); }, 5000);
    startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    s.WaitQuiet(50);
    if (run == 0) {
      const std::string& out = s.Output();
      f.startBytes = static_cast<double>(out.size());
      // The frame begins where the screen is cleared; before it the modes are set.
      const std::size_t clear = out.find("\x1b[2J");
      f.firstFrameBytes =
          static_cast<double>(out.size() - (clear == std::string::npos ? 0 : clear));
    }
    s.Signal(SIGKILL);
  }
  f.firstFrameMs = Median(startMs);

  testsupport::TempDir dir;
  PtySession::Options o;
  o.workingDirectory = dir.Path();
  for (const auto& [k, v] : env) o.environment[k] = v;
  PtySession s(QEL_DATAENTRY, o);
  s.WaitFor([&] { return MainScreenShown(s); }, 5000);
  s.WaitQuiet(50);
  std::vector<double> moves;
  for (int k = 0; k < 10; ++k) moves.push_back(BytesFor(s, k < 5 ? kRight : kLeft));
  f.moveBytes = Median(moves);
  if (idleSeconds > 0) {
    const double before = CpuNs(s.Pid());
    s.Pump(idleSeconds * 1000);
    f.idleSelectorPct = (CpuNs(s.Pid()) - before) / (idleSeconds * 1e9) * 100;
  }
  BytesFor(s, "\r");  // the month: its sheet and the editor
  std::vector<double> typed;
  for (char c : std::string("ABCDEFGHIJKLMNOPQRST"))
    typed.push_back(BytesFor(s, std::string(1, c)));
  f.typedBytes = Median(typed);
  if (idleSeconds > 0) {
    const double before = CpuNs(s.Pid());
    s.Pump(idleSeconds * 1000);
    f.idleEditorPct = (CpuNs(s.Pid()) - before) / (idleSeconds * 1e9) * 100;
  }
  return f;
}

// The screens dataentry shows for a script of keys, one frame after each key, from the
// headless front end: the same frames go through the diff writer and through ncurses.
struct Capture : console::headless::Headless {
  std::vector<std::pair<std::size_t, console::terminal::Frame>> frames;  // by keys left
  void Show() override {
    console::terminal::Frame f;
    std::memcpy(f.cells.data(), console::ScreenMemory(), console::kScreenBytes);
    f.cursorColumn = console::CursorScreenColumn();
    f.cursorRow = console::CursorScreenRow();
    if (!frames.empty() && frames.back().first == KeysLeft()) {
      frames.back().second = f;
    } else {
      frames.emplace_back(KeysLeft(), f);
    }
    Headless::Show();
  }
};

// The frames from the moment before the first of `measured` keys to the last, after `before`.
std::vector<console::terminal::Frame> ScriptFrames(const std::vector<std::string>& before,
                                                   const std::vector<std::string>& measured) {
  testsupport::TempDir dir;
  auto front = std::make_unique<Capture>();
  Capture* c = front.get();
  for (const auto& k : before) c->Pause(10).Keys(k);
  for (const auto& k : measured) c->Pause(10).Keys(k);
  console::UseFrontEnd(std::move(front));
  try {
    runtime::Run(dataentry::Program);
  } catch (const console::headless::ScriptExhausted&) {
  }
  std::vector<console::terminal::Frame> frames;
  for (std::size_t k = before.size(); k < c->frames.size() && frames.size() <= measured.size();
       ++k) {
    frames.push_back(c->frames[k].second);
  }
  return frames;
}

// Bytes the diff writer sends for each frame, the first one whole.
std::vector<double> WriterBytes(const std::vector<console::terminal::Frame>& frames,
                                console::terminal::ColourMode colours) {
  console::terminal::Style style;
  style.colours = colours;
  console::terminal::Pen pen;
  std::vector<double> bytes;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    bytes.push_back(static_cast<double>(
        console::terminal::DrawFrame(k == 0 ? nullptr : &frames[k - 1], frames[k], pen, style)
            .size()));
  }
  return bytes;
}

// Bytes ncurses sends for each frame: the replay program paints a frame whole into its window
// and refreshes, one frame for each byte it reads.
std::vector<double> CursesBytes(const std::vector<console::terminal::Frame>& frames) {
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
  std::vector<double> bytes;
  s.WaitQuiet(100);
  const std::size_t setup = s.Mark();
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const double b = BytesFor(s, "n");
    bytes.push_back(k == 0 ? b + static_cast<double>(setup) : b);
  }
  s.Send("q");
  s.WaitExit(2000);
  return bytes;
}

void Compare(const char* what, const std::vector<console::terminal::Frame>& frames) {
  const auto ours = WriterBytes(frames, console::terminal::ColourMode::kIndexed256);
  const auto theirs = CursesBytes(frames);
  std::vector<double> oursRest(ours.begin() + 1, ours.end());
  std::vector<double> theirsRest(theirs.begin() + 1, theirs.end());
  std::printf("  %-28s first frame %6.0f vs %6.0f bytes; median per key %5.1f vs %5.1f bytes\n",
              what, ours[0], theirs[0], Median(oursRest), Median(theirsRest));
}

}  // namespace

int main(int argc, char** argv) {
  const int idle = argc > 1 ? std::atoi(argv[1]) : 10;
  std::printf("dataentry in a pseudo-terminal of 80 x 25 (xterm-256color, C.UTF-8)\n");
  for (const auto& [name, colorterm] : std::vector<std::pair<const char*, const char*>>{
           {"truecolour", "truecolor"}, {"256 colours", ""}}) {
    const Figures f =
        Measure(name == std::string("truecolour") ? idle : 0, {{"COLORTERM", colorterm}});
    std::printf("%s:\n", name);
    std::printf("  first full frame            %6.0f bytes (%0.f with the mode set-up)\n",
                f.firstFrameBytes, f.startBytes);
    std::printf("  start to first full frame   %6.1f ms (median of 7 starts)\n", f.firstFrameMs);
    std::printf("  highlight move, month grid  %6.1f bytes per key (median of 10)\n", f.moveBytes);
    std::printf("  typed character, editor     %6.1f bytes per key (median of 20)\n", f.typedBytes);
    if (idle > 0 && name == std::string("truecolour")) {
      std::printf("  idle in the month selector  %6.3f %% of one core over %d s\n",
                  f.idleSelectorPct, idle);
      std::printf("  idle in the editor          %6.3f %% of one core over %d s\n", f.idleEditorPct,
                  idle);
    }
  }
  std::printf("the same screens, diff writer (256 colours) vs ncurses (xterm-256color):\n");
  const std::string right = std::string(1, '\0') + "M";
  const std::string left = std::string(1, '\0') + "K";
  Compare("highlight moves",
          ScriptFrames({}, {right, right, right, right, right, left, left, left, left, left}));
  std::vector<std::string> letters;
  for (char ch : std::string("ABCDEFGHIJKLMNOPQRST")) letters.emplace_back(1, ch);
  Compare("typed characters", ScriptFrames({"\r"}, letters));
  return 0;
}

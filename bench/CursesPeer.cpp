#include "bench/CursesPeer.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>

#include "console/Frame.h"
#include "console/ScreenMemory.h"
#include "console/headless/Headless.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace bench {
namespace {

using testsupport::PtySession;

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

// A terminal's key as the headless front end takes it (an extended key: 0, then its scan code).
std::string Headless(const std::string& terminalKey) {
  if (terminalKey == "\x1b[C") return std::string(1, '\0') + "M";
  if (terminalKey == "\x1b[D") return std::string(1, '\0') + "K";
  if (terminalKey == "\x1b[A") return std::string(1, '\0') + "H";
  if (terminalKey == "\x1b[B") return std::string(1, '\0') + "P";
  if (terminalKey == "\x1b[H") return std::string(1, '\0') + "G";
  if (terminalKey == "\x1bOP") return std::string(1, '\0') + ";";
  return terminalKey;
}

std::vector<std::string> Next(std::size_t count) {
  return std::vector<std::string>(count, "n");
}

}  // namespace

Peer CursesPeer(const PeerScript& script, const std::string& term, const std::string& colours) {
  // Each typed character twice: typed one by one, then held.
  std::vector<std::string> keys = script.moves;
  keys.push_back("\r");
  keys.insert(keys.end(), script.letters.begin(), script.letters.end());
  keys.push_back("\x1b[H");  // Home: the held key types over the same columns
  keys.insert(keys.end(), script.letters.begin(), script.letters.end());
  keys.push_back("\x1bOP");
  keys.push_back(" ");
  std::vector<std::string> headless;
  for (const auto& k : keys) headless.push_back(Headless(k));
  const auto frames = ScriptFrames(headless);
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
  o.arguments = {dir.Path() + "/frames", colours};
  o.environment["TERM"] = term;
  o.environment["COLORTERM"] = "";
  PtySession s(QEL_CURSES_REPLAY, o);
  s.WaitQuiet(100);
  p.firstFrame = BytesFor(s, "n");  // the first frame, with ncurses's own set-up
  p.move = PacedKeys(s, Next(script.moves.size()), kTypingMs);
  BytesFor(s, "n");
  p.typed = PacedKeys(s, Next(script.letters.size()), kTypingMs);
  BytesFor(s, "n");
  p.held = PacedKeys(s, Next(script.letters.size()), kHeldMs);
  p.helpOpen = BytesFor(s, "n");
  p.helpClose = BytesFor(s, "n");
  s.Send("q");
  s.WaitExit(2000);
  p.ok = p.move.answered && p.typed.answered && p.held.answered;
  return p;
}

}  // namespace bench

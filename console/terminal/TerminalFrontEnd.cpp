// The terminal front end: takes the controlling terminal, shows screen memory (or a picture)
// through the display, feeds the key decoder's keys to the console, and gives the terminal back
// exactly at every end: the normal end, Ctrl-C, the ending signals, a crash, a suspend.
#include "console/terminal/TerminalFrontEnd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/terminal/Display.h"
#include "console/terminal/Input.h"
#include "console/terminal/Probe.h"
#include "console/terminal/Signals.h"
#include "console/terminal/TermInfo.h"
#include "console/terminal/Tty.h"

namespace console::terminal {
namespace {

using tty::TerminalState;

bool OverSsh() {
  return std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY");
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A burst of tones is one bell: a tone that starts within this long of the last one's end
// belongs to the same burst.
constexpr long long kBurstGapMs = 100;

ColourMode ColoursOf(const TermInfo& info) {
  return ChooseColours(Env("TERM"), Env("COLORTERM"), info.colours, info.direct);
}

bool Utf8Locale() {
  return LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(const TermInfo& info, Input input)
      : display_(ColoursOf(info), Utf8Locale(), info.can), input_(input), owed_(OverSsh()) {}

  bool HasColours() override { return display_.HasColours(); }

  void Show() override {
    Take();
    HandleSignals();
    redrawNow_ = false;
    if (tty::State() != TerminalState::kTaken) return;  // a break came while waiting
    if (display_.PictureDue()) Describe();
    // A frame cut short leaves the terminal's contents unknown.
    if (!tty::Send(display_.Update())) display_.RedrawAll();
  }

  void WaitForInput(int timeoutMs) override { Pump(timeoutMs, true); }

  void Sleep(int ms) override { Pump(ms, false); }

  void StartTone(int hz) override {
    (void)hz;
    const long long now = NowMs();
    if (!toneOn_ && now - toneStoppedAt_ >= kBurstGapMs) {
      Take();
      tty::Send("\a");
    }
    toneOn_ = true;
  }

  void StopTone() override {
    if (toneOn_) toneStoppedAt_ = NowMs();
    toneOn_ = false;
  }

  // The picture, like the text screen, is drawn when the program next waits: a program that
  // draws many texts in a row sends the picture once.
  void SetPicture(const Picture* picture) override { tty::Send(display_.SetPicture(picture)); }

  void GiveBack() override {
    // Answers still on their way would reach the shell as typed text: wait for them first.
    SwallowOwedAnswers();
    // The last frame first (the end screen, or the sheet with the ^C of a break): on a terminal
    // without an alternate screen it is what stays; with one, the user's own screen comes back.
    if (display_.ShownAnything() && tty::State() == TerminalState::kTaken) {
      tty::SendLastFrame(display_.LastFrame(EndingOnBreak()));
    }
    tty::GiveBackForGood();
    // A program that ends before it ever waits (a failure report at its start) has never had its
    // screen shown: what it wrote goes to the terminal, given back, as lines of plain text,
    // before the run-time error report.
    tty::WriteToShell(display_.TextLeftBehind());
  }

  // What the terminal can show beyond cells, asked the first time.
  pictures::DisplayInfo Describe() {
    Take();
    if (!probed_) Probe();
    return display_.Info();
  }

 private:
  void Take() {
    if (!tty::Take()) return;
    Asked();  // the modes' questions, ended by the fence
    display_.Measure();
    display_.RedrawAll();
  }

  // Resize, suspend and continue, as the signal handlers noted them.
  void HandleSignals() {
    if (signals::TakeSuspendAsked()) {
      SwallowOwedAnswers();
      tty::GiveBack();
      signals::StopAsSuspended();
      Take();
      Redraw();
    }
    if (signals::TakeContinued()) {
      // Stopped and continued from outside: the shell may have changed the modes and the
      // screen; take the terminal afresh.
      if (tty::State() == TerminalState::kTaken) {
        tty::GiveBack();
        Take();
      }
      Redraw();
    }
    if (signals::TakeResized()) {
      display_.Measure();
      Redraw();
    }
  }

  // Everything is drawn again at the next Show, or at once when the program waits.
  void Redraw() {
    display_.RedrawAll();
    redrawNow_ = true;
  }

  bool Gone() const {
    const TerminalState s = tty::State();
    return s == TerminalState::kLost || s == TerminalState::kGivenBack;
  }

  // Reads and decodes input until the time is up, or (untilKey) a key or a break has come.
  void Pump(int timeoutMs, bool untilKey) {
    Take();
    const long long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    bool looked = false;  // the input was read at least once: a wait of 0 is a look
    for (;;) {
      HandleSignals();
      if (redrawNow_) {
        redrawNow_ = false;
        Show();
      }
      if (BreakPending() || tty::State() == TerminalState::kLost) return;
      if (untilKey && input_.TakeGotKey()) return;
      const long long now = NowMs();
      if (deadline >= 0 && now >= deadline && looked) return;
      looked = true;
      const int left = deadline < 0 ? -1 : static_cast<int>(std::max<long long>(0, deadline - now));
      int wait = input_.WaitLimit(left, now);
      // An unfinished sequence that may be an answer is decided when the answer is given up.
      if (owed_.Waiting(now) && wait == 0) {
        wait = static_cast<int>(owed_.GiveUpAt() - now);
        if (left >= 0) wait = std::min(wait, left);
      }
      ReadInput(wait);
    }
  }

  void ReadInput(int waitMs) {
    std::vector<std::string> replies;
    input_.Read(waitMs, display_.DropsKeys(), owed_.Waiting(NowMs()), replies);
    for (const std::string& reply : replies) {
      if (IsKeyboardProtocolAnswer(reply)) {
        tty::UseKittyKeys();
        continue;
      }
      if (tty::TakeModeReport(reply)) continue;
      if (TakeAnswer(reply, display_.Info())) FenceCame();
    }
  }

  // Waits, bounded by what the link has shown, for the answers the terminal still owes, and
  // takes them as answers (keys typed meanwhile are dropped): the program is leaving.
  // A batch of questions ended by the fence went out, or the fence's answer came; the crash
  // handler learns what is owed.
  void Asked() {
    owed_.Asked(NowMs());
    tty::Owe(static_cast<int>(owed_.Count()), owed_.GiveUpAt());
  }
  void FenceCame() {
    owed_.FenceCame(NowMs());
    tty::Owe(static_cast<int>(owed_.Count()), owed_.GiveUpAt());
  }

  void SwallowOwedAnswers() {
    while (tty::State() == TerminalState::kTaken) {
      const long long now = NowMs();
      if (!owed_.Waiting(now)) break;
      std::vector<std::string> replies;
      input_.Read(static_cast<int>(owed_.GiveUpAt() - now), true, true, replies);
      for (const std::string& reply : replies) {
        if (tty::TakeModeReport(reply)) continue;
        if (TakeAnswer(reply, display_.Info())) FenceCame();
      }
    }
  }

  // Asks the terminal once what it can show beyond text, and waits for the answers until the
  // fence's answer comes or the link's deadline passes; an answer that comes later is still
  // taken as an answer, never as keys.
  void Probe() {
    probed_ = true;
    pictures::DisplayInfo& info = display_.Info();
    info.utf8 = display_.Utf8();
    info.colours = display_.Colours();
    const std::string term = Env("TERM");
    info.sextants = term.rfind("xterm-kitty", 0) == 0 || term.rfind("foot", 0) == 0 ||
                    Env("TERM_PROGRAM") == "WezTerm";
    if (tty::State() == TerminalState::kLost) return;
    tty::Send(GraphicsQueries(UnderMultiplexer(term, std::getenv("TMUX"), std::getenv("STY"))));
    Asked();
    const bool hadKey = input_.TakeGotKey();
    while (tty::State() != TerminalState::kLost && !BreakPending()) {
      const long long now = NowMs();
      if (!owed_.Waiting(now)) break;
      ReadInput(static_cast<int>(owed_.GiveUpAt() - now));
      HandleSignals();
    }
    if (hadKey) input_.NoteGotKey();
    // A terminal that does not know a query may have shown some of it as text.
    display_.RedrawAll();
  }

  Display display_;
  Input input_;
  Owed owed_;  // the questions the terminal has yet to answer
  bool redrawNow_ = false;
  bool toneOn_ = false;
  long long toneStoppedAt_ = -1000000;
  bool probed_ = false;
};

namespace {

void CannotSetUp() {
  std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", program_invocation_short_name,
               std::strerror(errno));
}

}  // namespace

TerminalFrontEnd* Attach() {
  if (!tty::Open()) {
    std::fprintf(stderr, "%s: needs a terminal to run on, and there is none\n",
                 program_invocation_short_name);
    return nullptr;
  }
  const TermInfo info = LookUpTerminal(std::getenv("TERM"));
  if (!info.movesCursor) {
    std::fprintf(stderr, "%s: needs a terminal that can move its cursor, and TERM=%s cannot\n",
                 program_invocation_short_name, std::getenv("TERM"));
    return nullptr;
  }
  // The Linux console shows a question it does not know as text.
  tty::Configure(info.keypadOn, info.keypadOff, Env("TERM").rfind("linux", 0) != 0);
  if (!signals::OpenWakePipe()) {
    CannotSetUp();
    return nullptr;
  }
  Input input;
  if (!input.Open(tty::Fd(), signals::WakeFd(), Utf8Locale(), info.keys)) {
    CannotSetUp();
    return nullptr;
  }
  auto terminal = std::make_unique<TerminalFrontEnd>(info, input);
  TerminalFrontEnd* installed = terminal.get();
  UseFrontEnd(std::move(terminal));
  return installed;
}

pictures::DisplayInfo Describe(TerminalFrontEnd& terminal) {
  return terminal.Describe();
}

}  // namespace console::terminal

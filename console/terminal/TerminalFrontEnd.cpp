// The terminal front end: takes the controlling terminal, shows screen memory (or a picture)
// through the display, pumps the key decoder's keys to the console, sounds the tones, and gives
// the terminal back exactly at every end: the normal end, Ctrl-C, the ending signals, a crash, a
// suspend. What it asks the terminal, and every wait for an answer, is the conversation's.
#include "console/terminal/TerminalFrontEnd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/terminal/Clock.h"
#include "console/terminal/Conversation.h"
#include "console/terminal/Display.h"
#include "console/terminal/Input.h"
#include "console/terminal/Probe.h"
#include "console/terminal/Signals.h"
#include "console/terminal/TermInfo.h"
#include "console/terminal/Tty.h"

namespace console::terminal {
namespace {

using tty::TerminalState;

// A burst of tones is one bell: a tone that starts within this long of the last one's end
// belongs to the same burst.
constexpr long long kBurstGapMs = 100;

// Repeats wait for the terminal to show it makes them (the check on taking the terminal).
Abilities WithoutRepeat(Abilities can) {
  can.repeat = false;
  return can;
}

// The window's size as the terminal reports it, or nothing when it does not say.
std::optional<WindowSize> MeasuredWindow() {
  WindowSize size;
  if (!tty::MeasureWindow(size)) return std::nullopt;
  return size;
}

ColourMode ColoursOf(const TermInfo& info, const Environment& env) {
  return ChooseColours(env.term, env.colorterm, info.colours, info.direct);
}

}  // namespace

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(const TermInfo& info, Input input, Environment env)
      : display_(ColoursOf(info, env), LocaleIsUtf8(env), WithoutRepeat(info.can)),
        input_(input),
        conversation_(std::move(env), info.can.repeat, display_.Utf8(), display_, input_) {}

  bool HasColours() override { return display_.HasColours(); }

  // Waits, bounded, for what the frame needs to know: after a take for the repeat check's answer
  // (Conversation::AwaitRepeatCheck), and before a picture is first shown for the graphics
  // answers (Conversation::AskAboutGraphics, the link's deadline).
  void Show(const Screen& screen) override {
    screen_ = screen;
    ShowLastScreen();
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

  // The picture, like the text screen, is taken and drawn when the program next waits: a program
  // that draws many texts in a row has its picture copied and sent once.
  void SetPicture(PictureSource source) override {
    pictureSource_ = source;
    pictureChanged_ = source != nullptr;
    if (source == nullptr) tty::Send(display_.SetPicture(std::nullopt));
  }

  void GiveBack(const Screen& screen) override {
    // Answers still on their way would reach the shell as typed text: wait for them first.
    conversation_.Leave();
    conversation_.SwallowOwedAnswers();
    // The last frame first (the end screen, or the sheet with the ^C of a break): on a terminal
    // without an alternate screen it is what stays; with one, the user's own screen comes back.
    if (display_.ShownAnything() && tty::State() == TerminalState::kTaken) {
      tty::SendLastFrame(display_.LastFrame(screen, EndingOnBreak()));
    }
    tty::GiveBackForGood();
    // A break's "^C" stays in sight: where the user's own screen has come back it is written
    // there too, on a line of its own.
    if (display_.ShownAnything() && EndingOnBreak() &&
        tty::UserScreenComesBack(HasAlternateScreen(conversation_.Env()))) {
      tty::WriteToShell("^C\r\n");
    }
    // A program that ends before it ever waits (a failure report at its start) has never had its
    // screen shown: what it wrote goes to the terminal, given back, as lines of plain text,
    // before the run-time error report.
    tty::WriteToShell(display_.TextLeftBehind(screen));
  }

  void DrawPicturesWith(PictureRenderer renderer) { display_.DrawPicturesWith(renderer); }
  void ReadOnlyWhatKeysNeed() { input_.ReadOnlyWhatKeysNeed(); }

  // What the terminal can show beyond cells, asked the first time (a wait for the answers).
  DisplayInfo Describe() {
    Take();
    conversation_.AskAboutGraphics([this] { HandleSignals(); });
    return display_.Info();
  }

 private:
  // The screen the console last handed, brought to the terminal.
  void ShowLastScreen() {
    Take();
    conversation_.AwaitRepeatCheck();
    HandleSignals();
    redrawNow_ = false;
    (void)conversation_.TakeRedrawAsked();              // this frame draws everything asked
    if (tty::State() != TerminalState::kTaken) return;  // a break came while waiting
    if (pictureChanged_) {
      pictureChanged_ = false;
      tty::Send(display_.SetPicture(pictureSource_()));
    }
    if (display_.PictureDue()) Describe();
    // A frame cut short leaves the terminal's contents unknown.
    if (!tty::Send(display_.Update(screen_))) display_.RedrawAll();
  }

  void Take() {
    if (!tty::Take()) return;
    input_.TypedAhead(tty::TakeTypedAhead());
    conversation_.Taken();
    display_.Resize(MeasuredWindow());
    display_.RedrawAll();
  }

  // Resize, suspend and continue, as the signal handlers noted them.
  void HandleSignals() {
    if (signals::TakeSuspendAsked()) {
      conversation_.SwallowOwedAnswers();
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
      display_.Resize(MeasuredWindow());
      Redraw();
    }
  }

  // Everything is drawn again at the next Show, or at once when the program waits.
  void Redraw() {
    display_.RedrawAll();
    redrawNow_ = true;
  }

  // Reads and decodes input until the time is up, or (untilKey) a key or a break has come.
  void Pump(int timeoutMs, bool untilKey) {
    Take();
    const long long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    bool looked = false;  // the input was read at least once: a wait of 0 is a look
    for (;;) {
      HandleSignals();
      if (conversation_.TakeRedrawAsked()) redrawNow_ = true;
      // A resize while the program waits: the screen it last handed is drawn again.
      if (redrawNow_ && screen_.frame != nullptr) {
        redrawNow_ = false;
        ShowLastScreen();
      }
      if (BreakPending() || tty::State() == TerminalState::kLost) return;
      if (untilKey && input_.TakeGotKey()) return;
      const long long now = NowMs();
      if (deadline >= 0 && now >= deadline && looked) return;
      looked = true;
      const int left = deadline < 0 ? -1 : static_cast<int>(std::max<long long>(0, deadline - now));
      conversation_.Read(conversation_.WaitLimit(left, now));
    }
  }

  Display display_;
  Input input_;
  Conversation conversation_;  // what the terminal is asked, owes and answers, and the waits
  bool redrawNow_ = false;
  PictureSource pictureSource_ = nullptr;
  bool pictureChanged_ = false;  // the picture is to be taken from the source afresh
  Screen screen_;                // the screen the console last handed, shown again after a resize
  bool toneOn_ = false;
  long long toneStoppedAt_ = -1000000;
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
  TermInfo info = LookUpTerminal(std::getenv("TERM"));
  if (!info.movesCursor) {
    std::fprintf(stderr, "%s: needs a terminal that can move its cursor, and TERM=%s cannot\n",
                 program_invocation_short_name, std::getenv("TERM"));
    return nullptr;
  }
  Environment env = ProcessEnvironment();
  info.can.eraseInColour = ErasesInColour(env, info.can.eraseInColour);
  info.can.repeat = Repeats(env, info.can.repeat);
  info.can.eraseDisplayInColour = ErasesDisplayInColour(env);
  tty::Configure(info.keypadOn, info.keypadOff, AsksModes(env));
  if (!signals::OpenWakePipe()) {
    CannotSetUp();
    return nullptr;
  }
  Input input;
  if (!input.Open(tty::Fd(), signals::WakeFd(), LocaleIsUtf8(env), KeysOf(env))) {
    CannotSetUp();
    return nullptr;
  }
  auto terminal = std::make_unique<TerminalFrontEnd>(info, input, std::move(env));
  TerminalFrontEnd* installed = terminal.get();
  UseFrontEnd(std::move(terminal));
  return installed;
}

DisplayInfo Describe(TerminalFrontEnd& terminal) {
  return terminal.Describe();
}

void DrawPicturesWith(TerminalFrontEnd& terminal, PictureRenderer renderer) {
  terminal.DrawPicturesWith(renderer);
}

void ReadOnlyWhatKeysNeed(TerminalFrontEnd& terminal) {
  terminal.ReadOnlyWhatKeysNeed();
}

}  // namespace console::terminal

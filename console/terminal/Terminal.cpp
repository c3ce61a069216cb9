// The terminal front end: takes the controlling terminal (raw mode, the alternate screen,
// autowrap off, Alt as an Esc prefix), shows screen memory through the diff writer, feeds the
// key decoder's keys to the console, and gives the terminal back exactly at every end: the
// normal end, Ctrl-C, the ending signals, a crash, a suspend.
#include "console/terminal/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/ScreenMemory.h"
#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Notice.h"
#include "console/terminal/Probe.h"
#include "console/terminal/TermInfo.h"
#include "console/terminal/Writer.h"
#include "console/terminal/pictures/Render.h"

namespace console::terminal {
namespace {

// What the signal handlers share with the front end. Plain globals: a handler can reach them.
int ttyFd = -1;
int wakeRead = -1, wakeWrite = -1;
int epollFd = -1;
termios savedModes;
volatile std::sig_atomic_t taken = 0;  // the terminal is in our modes
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t continued = 0;

// The bytes that give the terminal back, kept ready for the crash handler.
char leaveBytes[96];
std::size_t leaveLength = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction previous[NSIG];

void Wake() {
  const int saved = errno;
  if (wakeWrite >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite, &b, 1);
  }
  errno = saved;
}

void OnEndingSignal(int) {
  RequestBreak();
  Wake();
}

void OnCrash(int sig) {
  // Only async-signal-safe calls: the terminal back, then the signal's own end.
  if (taken != 0 && ttyFd >= 0) {
    [[maybe_unused]] ssize_t n = write(ttyFd, leaveBytes, leaveLength);
    tcsetattr(ttyFd, TCSANOW, &savedModes);
    taken = 0;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnOtherSignal(int sig) {
  if (sig == SIGWINCH) resized = 1;
  if (sig == SIGTSTP) suspendAsked = 1;
  if (sig == SIGCONT) continued = 1;
  Wake();
}

void Install(int sig, void (*handler)(int), bool keepPrevious) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, keepPrevious ? &previous[sig] : nullptr);
}

void InstallHandlers() {
  for (int sig : kEndingSignals) Install(sig, &OnEndingSignal, true);
  for (int sig : kCrashSignals) Install(sig, &OnCrash, true);
  for (int sig : kOtherSignals) Install(sig, &OnOtherSignal, true);
}

void RestoreHandlers() {
  for (int sig : kEndingSignals) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &previous[sig], nullptr);
}

using Clock = std::chrono::steady_clock;
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

bool OverSsh() {
  return std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY");
}

// How often a program waiting for the foreground looks whether it has it.
constexpr int kForegroundLookMs = 200;

// A burst of tones is one bell: a tone that starts within this long of the last one's end
// belongs to the same burst.
constexpr long long kBurstGapMs = 100;

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd() {
    const char* term = std::getenv("TERM");
    const char* colorterm = std::getenv("COLORTERM");
    const TermInfoColours info = LookUpColours(term);
    colours_ =
        ChooseColours(term ? term : "", colorterm ? colorterm : "", info.colours, info.direct);
    utf8_ = LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    style_.colours = colours_;
    style_.utf8 = utf8_;
  }

  bool HasColours() override { return colours_ != ColourMode::kMonochrome; }

  void Show() override {
    Take();
    HandleSignals();
    redrawNow_ = false;
    if (lost_ || taken == 0) return;  // a break came while waiting for the foreground
    if (picture_) {
      if (!pictureShown_) ShowPicture();
      return;
    }
    if (tooSmall_) {
      if (!noticeShown_) ShowNotice();
      return;
    }
    style_.colours = VideoMode() == kMonoText ? ColourMode::kMonochrome : colours_;
    if (style_.colours != shownColours_) haveLast_ = false;
    // A program polling the keyboard shows an unchanged screen a hundred times a second.
    if (haveLast_ && last_.cursorColumn == CursorScreenColumn() &&
        last_.cursorRow == CursorScreenRow() &&
        std::memcmp(last_.cells.data(), ScreenMemory(), kScreenBytes) == 0) {
      return;
    }
    Frame frame;
    std::memcpy(frame.cells.data(), ScreenMemory(), kScreenBytes);
    frame.cursorColumn = CursorScreenColumn();
    frame.cursorRow = CursorScreenRow();
    std::string bytes = DrawFrame(haveLast_ ? &last_ : nullptr, frame, pen_, style_);
    shownColours_ = style_.colours;
    last_ = frame;
    haveLast_ = true;
    Send(bytes);
    shownAnything_ = true;
  }

  void WaitForInput(int timeoutMs) override { Pump(timeoutMs, true); }

  void Sleep(int ms) override { Pump(ms, false); }

  void StartTone(int hz) override {
    (void)hz;
    const long long now = NowMs();
    if (!toneOn_ && now - toneStoppedAt_ >= kBurstGapMs) {
      Take();
      Send("\a");
    }
    toneOn_ = true;
  }

  void StopTone() override {
    if (toneOn_) toneStoppedAt_ = NowMs();
    toneOn_ = false;
  }

  pictures::DisplayInfo Display() {
    Take();
    if (!probed_) Probe();
    display_.columns = columns_;
    display_.rows = rows_;
    return display_;
  }

  // The picture, like the text screen, is drawn when the program next waits: a program that
  // draws many texts in a row sends the picture once.
  void SetPicture(const Picture* picture) override {
    if (picture == nullptr && picture_) {
      // Kitty images stay above the text until deleted; the text screen has a cursor again.
      if (pictureShown_) {
        Send(std::string(display_.kittyGraphics ? pictures::kKittyDeleteAll : "") + "\x1b[?25h");
      }
      haveLast_ = false;  // the text screen again, drawn whole
      noticeShown_ = false;
    }
    if (picture == nullptr) {
      picture_.reset();
    } else {
      picture_ = *picture;
    }
    pictureShown_ = false;
  }

  void GiveBack() override {
    givenBack_ = true;  // for good: nothing takes the terminal again
    Release();
    if (handlersInstalled_) RestoreHandlers();
    handlersInstalled_ = false;
    ShowTextLeftBehind();
  }

 private:
  // Takes the terminal: waits to be in the foreground, raw mode, the alternate screen.
  void Take() {
    if (taken != 0 || lost_ || givenBack_) return;
    if (!handlersInstalled_) {
      InstallHandlers();
      handlersInstalled_ = true;
    }
    if (!WaitForForeground()) return;
    if (tcgetattr(ttyFd, &savedModes) != 0) {
      lost_ = true;
      return;
    }
    termios raw = savedModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    SetLeaveBytes();
    taken = 1;
    tcsetattr(ttyFd, TCSADRAIN, &raw);
    // The alternate screen, autowrap off, Alt as an Esc prefix, and the question whether the
    // keyboard protocol that tells Esc apart is there.
    Send(std::string("\x1b[?1049h\x1b[?7l\x1b[?1036h") + (kittyKeys_ ? "\x1b[>1u" : "\x1b[?u"));
    MeasureSize();
    haveLast_ = false;
    noticeShown_ = false;
    pictureShown_ = false;
    pen_ = Pen{};
  }

  void SetLeaveBytes() {
    std::string leave = "\x1b[0m";
    if (kittyKeys_) leave += "\x1b[<u";
    leave += "\x1b[?1036l\x1b[?7h\x1b[?25h\x1b[?1049l";
    leaveLength = leave.size();
    std::memcpy(leaveBytes, leave.data(), leave.size());
  }

  // A program that ends before it ever waits (a failure report at its start) has never had its
  // screen shown: what it wrote goes to the terminal, given back, as lines of plain text, before
  // the run-time error report. Not from the background: there the terminal is left alone.
  void ShowTextLeftBehind() {
    if (shownAnything_ || lost_ || ttyFd < 0 || tcgetpgrp(ttyFd) != getpgrp()) return;
    const std::string text = PlainLines(ScreenMemory(), utf8_);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(ttyFd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // Gives the terminal back as it was.
  void Release() {
    if (taken == 0) return;
    SetLeaveBytes();
    Send(std::string(leaveBytes, leaveLength));
    tcsetattr(ttyFd, TCSADRAIN, &savedModes);
    taken = 0;
  }

  // A program started in the background waits, stopped, until it is brought to the foreground.
  // In a process group that no shell looks after (its shell has gone) the stop is discarded:
  // there it waits, asleep, and looks again now and then. False when a break or an ending signal
  // came first; the terminal is then left as it is.
  static bool WaitForForeground() {
    bool waited = false;
    for (;;) {
      if (BreakPending()) return false;
      const pid_t foreground = tcgetpgrp(ttyFd);
      if (foreground < 0 || foreground == getpgrp()) break;
      struct sigaction current;
      sigaction(SIGTTOU, nullptr, &current);
      if (current.sa_handler == SIG_IGN) break;  // nobody would wake us; go on
      kill(0, SIGTTOU);
      waited = true;
      pollfd wake{wakeRead, POLLIN, 0};
      if (poll(&wake, 1, kForegroundLookMs) > 0) {
        char drain[64];
        while (read(wakeRead, drain, sizeof drain) > 0) {
        }
      }
    }
    if (waited) continued = 0;  // taken afresh now in any case
    return true;
  }

  void MeasureSize() {
    winsize ws{};
    if (ioctl(ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      columns_ = ws.ws_col;
      rows_ = ws.ws_row;
      if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0 && display_.cellWidthPx == 0) {
        display_.cellWidthPx = ws.ws_xpixel / ws.ws_col;
        display_.cellHeightPx = ws.ws_ypixel / ws.ws_row;
      }
    } else {
      columns_ = kColumns;
      rows_ = kRows;
    }
    tooSmall_ = columns_ < kColumns || rows_ < kRows;
    style_.originColumn = tooSmall_ ? 1 : (columns_ - kColumns) / 2 + 1;
    style_.originRow = tooSmall_ ? 1 : (rows_ - kRows) / 2 + 1;
    style_.terminalColumns = columns_;
  }

  // Resize, suspend and continue, as the signal handlers noted them.
  void HandleSignals() {
    if (suspendAsked != 0) {
      suspendAsked = 0;
      Suspend();
    }
    if (continued != 0) {
      continued = 0;
      // Stopped and continued from outside: the shell may have changed the modes and the
      // screen; take the terminal afresh.
      if (taken != 0) {
        Release();
        Take();
      }
      Redraw();
    }
    if (resized != 0) {
      resized = 0;
      MeasureSize();
      Redraw();
    }
  }

  // Everything is drawn again at the next Show, or at once when the program waits.
  void Redraw() {
    haveLast_ = false;
    noticeShown_ = false;
    pictureShown_ = false;
    pen_ = Pen{};
    redrawNow_ = true;
  }

  void Suspend() {
    Release();
    signal(SIGTSTP, SIG_DFL);
    kill(0, SIGTSTP);
    // Going on after fg.
    Install(SIGTSTP, &OnOtherSignal, false);
    continued = 0;
    Take();
    Redraw();
  }

  void ShowNotice() {
    Send(SizeNotice(kColumns, kRows, columns_, rows_));
    noticeShown_ = true;
    shownAnything_ = true;
    haveLast_ = false;
    pen_ = Pen{};
  }

  void ShowPicture() {
    const pictures::DisplayInfo display = Display();
    // A PC in graphics mode shows no text cursor.
    std::string bytes = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
    bytes += pictures::RenderPicture(*picture_, display);
    Send(bytes);
    pictureShown_ = true;
    shownAnything_ = true;
    haveLast_ = false;
    pen_ = Pen{};
  }

  // One write for the whole of a frame; a terminal that is gone ends the program as a hangup.
  void Send(const std::string& bytes) {
    if (lost_ || ttyFd < 0 || taken == 0) return;  // nothing goes to a terminal given back
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(ttyFd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        LoseTerminal();
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  void LoseTerminal() {
    lost_ = true;
    taken = 0;
    RequestBreak();
  }

  // Reads and decodes input until the time is up, or (untilKey) a key or a break has come.
  void Pump(int timeoutMs, bool untilKey) {
    Take();
    const long long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    for (;;) {
      HandleSignals();
      if (redrawNow_) {
        redrawNow_ = false;
        Show();
      }
      if (BreakPending() || lost_) return;
      if (untilKey && gotKey_) {
        gotKey_ = false;
        return;
      }
      const long long now = NowMs();
      if (deadline >= 0 && now >= deadline) return;
      int wait = deadline < 0 ? -1 : static_cast<int>(deadline - now);
      if (!input_.empty()) {
        const int decide = static_cast<int>(std::max<long long>(0, decideAt_ - now));
        wait = wait < 0 ? decide : std::min(wait, decide);
      }
      ReadInput(wait);
    }
  }

  // Waits up to waitMs for input or a signal, then decodes what has come.
  void ReadInput(int waitMs) {
    // epoll, not poll: polling a terminal afresh on every call costs more than the wait itself
    // when a program polls the keyboard a hundred times a second.
    epoll_event events[2];
    const int ready = epoll_wait(epollFd, events, 2, waitMs);
    if (ready < 0 && errno != EINTR) {
      LoseTerminal();
      return;
    }
    bool ttyReady = false;
    for (int k = 0; k < ready; ++k) {
      if (events[k].data.fd == wakeRead) {
        char drain[64];
        while (read(wakeRead, drain, sizeof drain) > 0) {
        }
      } else {
        ttyReady = true;
      }
    }
    if (ttyReady) {
      char buf[4096];
      const ssize_t n = read(ttyFd, buf, sizeof buf);
      if (n > 0) {
        input_.append(buf, static_cast<std::size_t>(n));
        lastInputAt_ = NowMs();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        LoseTerminal();
        return;
      }
    }
    Decode();
  }

  void Decode() {
    if (input_.empty()) return;
    const long long now = NowMs();
    const bool answerOwed = !answeredAttributes_ && now < answerDeadline_;
    const Decoded d = DecodeKeys(input_, static_cast<int>(now - lastInputAt_), utf8_, answerOwed);
    for (const KeyEvent& e : d.events) {
      switch (e.kind) {
        case KeyEvent::kKey:
          if (tooSmall_ && !picture_) break;  // no key is taken on the notice
          for (char b : e.bytes) PushKey(static_cast<std::uint8_t>(b));
          gotKey_ = true;
          break;
        case KeyEvent::kBreak:
          RequestBreak();
          break;
        case KeyEvent::kSuspend:
          suspendAsked = 1;
          break;
        case KeyEvent::kReply:
          TakeReply(e.bytes);
          break;
      }
    }
    input_.erase(0, d.consumed);
    if (d.decideAfterMs >= 0) decideAt_ = lastInputAt_ + d.decideAfterMs;
  }

  void TakeReply(const std::string& reply) {
    if (IsKeyboardProtocolAnswer(reply)) {
      if (!kittyKeys_) {
        kittyKeys_ = true;
        SetLeaveBytes();
        Send("\x1b[>1u");
      }
      return;
    }
    if (TakeAnswer(reply, display_)) answeredAttributes_ = true;
  }

  // Asks the terminal once what it can show beyond text, and waits for the answers up to a
  // deadline; an answer that comes later is still taken as an answer, never as keys.
  void Probe() {
    probed_ = true;
    display_.utf8 = utf8_;
    display_.colours = colours_;
    const char* term = std::getenv("TERM");
    const char* program = std::getenv("TERM_PROGRAM");
    const std::string t = term ? term : "";
    display_.sextants = t.rfind("xterm-kitty", 0) == 0 || t.rfind("foot", 0) == 0 ||
                        (program != nullptr && std::string(program) == "WezTerm");
    if (lost_) return;
    answeredAttributes_ = false;
    Send(GraphicsQueries(UnderMultiplexer(t, std::getenv("TMUX"), std::getenv("STY"))));
    const long long deadline = NowMs() + (OverSsh() ? 1000 : 300);
    answerDeadline_ = deadline;  // until then an Esc may be the start of an answer
    const bool hadKey = gotKey_;
    while (!answeredAttributes_ && !lost_ && !BreakPending()) {
      const long long now = NowMs();
      if (now >= deadline) break;
      ReadInput(static_cast<int>(deadline - now));
      HandleSignals();
    }
    answerDeadline_ = 0;
    gotKey_ = gotKey_ || hadKey;
    // A terminal that does not know a query may have shown some of it as text.
    haveLast_ = false;
    pen_ = Pen{};
  }

  ColourMode colours_;
  ColourMode shownColours_ = ColourMode::kTrueColour;
  bool utf8_;
  Style style_;
  Pen pen_;
  Frame last_;
  bool haveLast_ = false;
  int columns_ = kColumns, rows_ = kRows;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  bool redrawNow_ = false;
  bool lost_ = false;
  bool handlersInstalled_ = false;
  bool givenBack_ = false;
  std::string input_;
  long long lastInputAt_ = 0;
  long long decideAt_ = 0;
  bool gotKey_ = false;
  bool toneOn_ = false;
  long long toneStoppedAt_ = -1000000;
  bool kittyKeys_ = false;
  std::optional<Picture> picture_;
  bool pictureShown_ = false;
  bool probed_ = false;
  bool answeredAttributes_ = false;
  long long answerDeadline_ = 0;
  // A frame, the notice or a picture has reached the terminal.
  bool shownAnything_ = false;
  pictures::DisplayInfo display_;
};

}  // namespace

bool Attach() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  }
  if (fd < 0) {
    std::fprintf(stderr, "%s: needs a terminal to run on, and there is none\n",
                 program_invocation_short_name);
    return false;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", program_invocation_short_name,
                 std::strerror(errno));
    close(fd);
    return false;
  }
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_event tty{}, wake{};
  tty.events = EPOLLIN;
  tty.data.fd = fd;
  wake.events = EPOLLIN;
  wake.data.fd = pipeFds[0];
  if (ep < 0 || epoll_ctl(ep, EPOLL_CTL_ADD, fd, &tty) != 0 ||
      epoll_ctl(ep, EPOLL_CTL_ADD, pipeFds[0], &wake) != 0) {
    std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", program_invocation_short_name,
                 std::strerror(errno));
    close(fd);
    return false;
  }
  ttyFd = fd;
  wakeRead = pipeFds[0];
  wakeWrite = pipeFds[1];
  epollFd = ep;
  UseFrontEnd(std::make_unique<TerminalFrontEnd>());
  return true;
}

pictures::DisplayInfo DescribeDisplay() {
  auto* terminal = dynamic_cast<TerminalFrontEnd*>(ActiveFrontEnd());
  return terminal != nullptr ? terminal->Display() : pictures::DisplayInfo{};
}

}  // namespace console::terminal

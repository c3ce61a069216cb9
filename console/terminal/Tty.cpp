// The terminal's modes and giving them back. The crash handler reaches the state and the bytes
// that give the terminal back through plain globals.
#include "console/terminal/Tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/Console.h"
#include "console/terminal/Input.h"
#include "console/terminal/Modes.h"
#include "console/terminal/Signals.h"

namespace console::terminal::tty {
namespace {

int ttyFd = -1;
termios savedModes;
volatile std::sig_atomic_t state = static_cast<int>(TerminalState::kUntouched);
bool kittyKeys = false;
bool stuck = false;  // a write gave up on a terminal that does not read
std::string keypadOn, keypadOff;
bool askModes = true;
FoundModes found;
bool altSendsEscapeSet = false;  // we switched Alt as an Esc prefix on

// The bytes that give the terminal back, kept ready for the crash handler.
char giveBackBytes[256];
std::size_t giveBackLength = 0;

// How often a program waiting for the foreground looks whether it has it.
constexpr int kForegroundLookMs = 200;

void SetState(TerminalState s) {
  state = static_cast<int>(s);
}

void SetGiveBackBytes() {
  std::string bytes = "\x1b[0m";
  if (kittyKeys) bytes += "\x1b[<u";
  bytes += GiveBackModesBytes(found, altSendsEscapeSet, keypadOff);
  bytes += "\x1b[?1049l";
  if (bytes.size() > sizeof giveBackBytes) bytes.erase(0, bytes.size() - sizeof giveBackBytes);
  giveBackLength = bytes.size();
  std::memcpy(giveBackBytes, bytes.data(), bytes.size());
}

// Only async-signal-safe calls.
void GiveBackFromCrash() {
  if (state == static_cast<int>(TerminalState::kTaken) && ttyFd >= 0) {
    [[maybe_unused]] ssize_t n = write(ttyFd, giveBackBytes, giveBackLength);
    tcsetattr(ttyFd, TCSANOW, &savedModes);
    SetState(TerminalState::kAway);
  }
}

// A program started in the background waits, stopped, until it is brought to the foreground.
// In a process group that no shell looks after (its shell has gone) the stop is discarded:
// there it waits, asleep, and looks again now and then. False when a break or an ending signal
// came first; the terminal is then left as it is.
bool WaitForForeground() {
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
    pollfd wake{signals::WakeFd(), POLLIN, 0};
    if (poll(&wake, 1, kForegroundLookMs) > 0) signals::DrainWake();
  }
  if (waited) (void)signals::TakeContinued();  // taken afresh now in any case
  return true;
}

// How long the bytes that give the terminal back may wait for the terminal to take them: long
// enough for a slow connection still drawing the last frame, short once a write has found that
// the terminal does not read at all.
constexpr int kGiveBackWriteMs = 3000;
constexpr int kGiveBackStuckMs = 500;
// How often a write waiting for such a terminal looks for a break whose wake it has seen.
constexpr int kStuckLookMs = 100;

// Writes all of `bytes`. Our own descriptor of the terminal does not block: while the terminal
// takes no bytes (a stalled connection, a paused pane) the write waits in poll, which the wake
// pipe interrupts, so that Ctrl-C and the ending signals end the program at once, the rest of
// the frame dropped. `deadlineMs` (>= 0) bounds the wait; a terminal that has not read by then
// is left as it is and `stuck` noted. False when the terminal has gone.
bool WriteAll(std::string_view bytes, long long deadlineMs = -1) {
  std::size_t done = 0;
  bool woken = false;  // the wake pipe has rung during this write
  while (done < bytes.size()) {
    const ssize_t n = write(ttyFd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) return false;
    if (deadlineMs < 0 && BreakPending()) {
      stuck = true;
      return true;
    }
    int wait = woken ? kStuckLookMs : -1;
    if (deadlineMs >= 0) {
      const long long left = deadlineMs - NowMs();
      if (left <= 0) {
        stuck = true;
        return true;
      }
      wait = static_cast<int>(wait < 0 ? left : std::min<long long>(left, wait));
    }
    // The wake pipe is left as it is for the wait for input; once it has rung, only the
    // terminal is watched, with a look for a break now and then.
    pollfd fds[2] = {{ttyFd, POLLOUT, 0}, {signals::WakeFd(), POLLIN, 0}};
    const int watched = woken || signals::WakeFd() < 0 ? 1 : 2;
    if (poll(fds, static_cast<nfds_t>(watched), wait) > 0 && watched == 2 &&
        (fds[1].revents & POLLIN) != 0) {
      woken = true;
    }
  }
  return true;
}

}  // namespace

bool Open() {
  // A descriptor of our own, so that it may be made non-blocking without the shell's.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    const char* name = ttyname(STDOUT_FILENO);
    if (name != nullptr) fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    // Only the shell's own descriptor: it stays blocking, as the shell has it.
    if (fd < 0) fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  }
  ttyFd = fd;
  return fd >= 0;
}

int Fd() {
  return ttyFd;
}

TerminalState State() {
  return static_cast<TerminalState>(static_cast<int>(state));
}

bool Take() {
  const TerminalState now = State();
  if (now == TerminalState::kTaken || now == TerminalState::kGivenBack ||
      now == TerminalState::kLost) {
    return false;
  }
  if (now == TerminalState::kUntouched) {
    signals::InstallHandlers(&GiveBackFromCrash);
    SetState(TerminalState::kAway);
  }
  if (!WaitForForeground()) return false;
  if (tcgetattr(ttyFd, &savedModes) != 0) {
    SetState(TerminalState::kLost);
    return false;
  }
  termios raw = savedModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  found = FoundModes{};  // the user may have changed them since we last had the terminal
  altSendsEscapeSet = false;
  SetGiveBackBytes();
  SetState(TerminalState::kTaken);
  tcsetattr(ttyFd, TCSADRAIN, &raw);
  // Our modes and the questions what they were, and the question whether the keyboard protocol
  // that tells Esc apart is there (or its flags pushed again).
  Send(TakeModesBytes(keypadOn, askModes) + (kittyKeys ? "\x1b[>1u" : "\x1b[?u"));
  return true;
}

void GiveBack() {
  if (State() != TerminalState::kTaken) return;
  SetGiveBackBytes();
  // Bounded: an end never waits long for a terminal that does not read.
  const int wait = stuck ? kGiveBackStuckMs : kGiveBackWriteMs;
  if (!WriteAll(std::string_view(giveBackBytes, giveBackLength), NowMs() + wait)) {
    SetState(TerminalState::kLost);
  }
  // Waiting for the output to drain would wait for such a terminal too.
  tcsetattr(ttyFd, stuck ? TCSANOW : TCSADRAIN, &savedModes);
  if (State() != TerminalState::kLost) SetState(TerminalState::kAway);
}

void GiveBackForGood() {
  GiveBack();
  signals::RestoreHandlers();
  if (State() != TerminalState::kLost) SetState(TerminalState::kGivenBack);
}

void Configure(std::string_view keypadTransmit, std::string_view keypadLocal, bool ask) {
  keypadOn = keypadTransmit;
  keypadOff = keypadLocal;
  askModes = ask;
}

bool TakeModeReport(std::string_view reply) {
  if (!terminal::TakeModeReport(reply, found)) return false;
  if (found.altSendsEscape == ModeState::kReset && !altSendsEscapeSet &&
      State() == TerminalState::kTaken) {
    altSendsEscapeSet = true;
    Send("\x1b[?1036h");
  }
  SetGiveBackBytes();
  return true;
}

void UseKittyKeys() {
  if (kittyKeys) return;
  kittyKeys = true;
  SetGiveBackBytes();
  Send("\x1b[>1u");
}

void Send(std::string_view bytes) {
  if (ttyFd < 0 || State() != TerminalState::kTaken)
    return;  // nothing goes to a terminal given back
  if (!WriteAll(bytes)) Lose();
}

void Lose() {
  SetState(TerminalState::kLost);
  RequestHangUp();  // the terminal has gone: a hang-up
}

bool MeasureWindow(WindowSize& size) {
  winsize ws{};
  if (ioctl(ttyFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  size = {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
  return true;
}

void WriteToShell(std::string_view text) {
  if (State() == TerminalState::kLost || ttyFd < 0 || tcgetpgrp(ttyFd) != getpgrp()) return;
  WriteAll(text, NowMs() + kGiveBackWriteMs);
}

}  // namespace console::terminal::tty

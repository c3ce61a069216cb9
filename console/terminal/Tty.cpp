// The terminal's modes and giving them back. The crash handler reaches the state and the bytes
// that give the terminal back through plain globals.
#include "console/terminal/Tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/Console.h"
#include "console/terminal/Clock.h"
#include "console/terminal/Modes.h"
#include "console/terminal/OwedAnswers.h"
#include "console/terminal/Probe.h"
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
  if (kittyKeys) bytes += kKeyboardProtocolPop;
  bytes += GiveBackModesBytes(found, keypadOff);
  if (bytes.size() > sizeof giveBackBytes) bytes.erase(0, bytes.size() - sizeof giveBackBytes);
  giveBackLength = bytes.size();
  std::memcpy(giveBackBytes, bytes.data(), bytes.size());
}

// Only async-signal-safe calls.
void GiveBackFromCrash() {
  if (state == static_cast<int>(TerminalState::kTaken) && ttyFd >= 0) {
    [[maybe_unused]] ssize_t n = write(ttyFd, giveBackBytes, giveBackLength);
    ReadAwayOwedAnswers(ttyFd);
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

// How long the bytes of the end (the last frame, the bytes that give the terminal back, text
// for the shell) may wait for the terminal to take them: long enough for a slow connection still
// drawing the last frame, short once a write has found that the terminal does not read at all.
constexpr int kGiveBackWriteMs = 3000;
constexpr int kGiveBackStuckMs = 500;
// How often a write waiting for such a terminal looks for a break whose wake it has seen.
constexpr int kStuckLookMs = 100;
// A frame that has taken no byte for this long while keys wait is given up: the terminal has
// stopped reading, and a Ctrl-C typed meanwhile must be read.
constexpr int kStalledMs = 1000;

// The ending signals that had come when the end began (-1: not ending): a later one cuts every
// wait of the end short.
int endingSignalsAtEnd = -1;

enum class Wrote { kAll, kCut, kGone };

// Writes all of `bytes`. Our own descriptor of the terminal does not block: while the terminal
// takes no bytes (a stalled connection, a paused pane) the write waits in poll.
//  - A frame (deadlineMs < 0) waits as long as the terminal takes its time, but the wake pipe
//    interrupts the wait, so that Ctrl-C and the ending signals end the program at once, and
//    keys typed on a terminal that has read nothing for a while are read: the rest of the frame
//    is dropped (kCut) and `stuck` noted.
//  - The end's writes (deadlineMs >= 0) wait until the deadline, and not at all once an ending
//    signal comes after the end began: the terminal is left as it is (kCut) and `stuck` noted.
// kGone when the terminal has gone.
Wrote WriteAll(std::string_view bytes, long long deadlineMs = -1) {
  const bool frame = deadlineMs < 0;
  const int signalsBefore =
      endingSignalsAtEnd >= 0 ? endingSignalsAtEnd : signals::EndingSignalsCome();
  std::size_t done = 0;
  bool woken = false;        // the wake pipe has rung during this frame's write
  bool keysWaiting = false;  // input came while the frame waited
  long long lastTaken = NowMs();
  while (done < bytes.size()) {
    const ssize_t n = write(ttyFd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      lastTaken = NowMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) return Wrote::kGone;
    const long long now = NowMs();
    int wait = -1;
    if (frame) {
      if (BreakPending() || (keysWaiting && now - lastTaken >= kStalledMs)) {
        stuck = true;
        return Wrote::kCut;
      }
      if (woken) wait = kStuckLookMs;
      if (keysWaiting) {
        const int left = static_cast<int>(std::max<long long>(0, lastTaken + kStalledMs - now));
        wait = wait < 0 ? left : std::min(wait, left);
      }
    } else {
      if (now >= deadlineMs || signals::EndingSignalsCome() != signalsBefore) {
        stuck = true;
        return Wrote::kCut;
      }
      wait = static_cast<int>(deadlineMs - now);
    }
    // A frame leaves the wake pipe as it is for the wait for input; once it has rung, only the
    // terminal is watched, with a look for a break now and then. The end has no wait for input
    // after it: it empties the pipe and counts the ending signals instead.
    const short ttyEvents = static_cast<short>(POLLOUT | (frame && !keysWaiting ? POLLIN : 0));
    pollfd fds[2] = {{ttyFd, ttyEvents, 0}, {signals::WakeFd(), POLLIN, 0}};
    const int watched = (frame && woken) || signals::WakeFd() < 0 ? 1 : 2;
    if (poll(fds, static_cast<nfds_t>(watched), wait) <= 0) continue;
    if ((fds[0].revents & POLLIN) != 0) keysWaiting = true;
    if (watched == 2 && (fds[1].revents & POLLIN) != 0) {
      if (frame) {
        woken = true;
      } else {
        signals::DrainWake();
      }
    }
  }
  return Wrote::kAll;
}

// The deadline of the end's next write.
long long EndDeadline() {
  return NowMs() + (stuck ? kGiveBackStuckMs : kGiveBackWriteMs);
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
  SetGiveBackBytes();
  SetState(TerminalState::kTaken);
  tcsetattr(ttyFd, TCSADRAIN, &raw);
  return true;
}

void GiveBack() {
  if (State() != TerminalState::kTaken) return;
  SetGiveBackBytes();
  // Bounded: an end never waits long for a terminal that does not read.
  if (WriteAll(std::string_view(giveBackBytes, giveBackLength), EndDeadline()) == Wrote::kGone) {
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

std::string ModesToTake() {
  return TakeModesBytes(keypadOn, askModes);
}

bool TakeModeReport(const Sequence& reply) {
  std::string sendNow;
  const bool taken = State() == TerminalState::kTaken;
  if (!terminal::TakeModeReport(reply, found, sendNow, taken)) return false;
  if (!sendNow.empty()) Send(sendNow);
  SetGiveBackBytes();
  return true;
}

bool UserScreenComesBack(bool whenNotSaid) {
  return found.alternateScreen == ScreenReport::kShown ||
         (found.alternateScreen == ScreenReport::kNone && whenNotSaid);
}

void UseKittyKeys() {
  if (kittyKeys) return;
  kittyKeys = true;
  SetGiveBackBytes();
  Send(kKeyboardProtocolPush);
}

bool UsesKittyKeys() {
  return kittyKeys;
}

bool Send(std::string_view bytes) {
  if (ttyFd < 0 || State() != TerminalState::kTaken)
    return false;  // nothing goes to a terminal given back
  const Wrote wrote = WriteAll(bytes);
  if (wrote == Wrote::kGone) Lose();
  return wrote == Wrote::kAll;
}

void SendLastFrame(std::string_view bytes) {
  if (endingSignalsAtEnd < 0) endingSignalsAtEnd = signals::EndingSignalsCome();
  if (ttyFd < 0 || State() != TerminalState::kTaken) return;
  if (WriteAll(bytes, EndDeadline()) == Wrote::kGone) Lose();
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
  WriteAll(text, EndDeadline());
}

}  // namespace console::terminal::tty

// The terminal device and its modes: opening it, taking it (termios) and giving it back. The
// crash handler reaches the state and the bytes that give the terminal back through plain
// globals. The writes themselves, each bounded, are BoundedWrites.cpp's.
#include "console/terminal/Tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <utility>

#include "console/Console.h"
#include "console/terminal/BoundedWrites.h"
#include "console/terminal/Controls.h"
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
std::string keypadOn, keypadOff;
bool askModes = true;
FoundModes found;
std::size_t typedAhead = 0;

// The bytes that give the terminal back, kept ready for the crash handler.
char giveBackBytes[256];
std::size_t giveBackLength = 0;

// How often a program waiting for the foreground looks whether it has it.
constexpr int kForegroundLookMs = 200;

void SetState(TerminalState s) {
  state = static_cast<int>(s);
}

void SetGiveBackBytes() {
  std::string bytes = kResetAttributes;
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
  // What was typed before (at the shell's prompt, or while the program started) is waiting
  // already, each Enter turned into a LF by the modes the terminal was found in: counted, so
  // that the input turns them back. A Ctrl-J typed then is an Enter too: the two are one byte.
  typedAhead = 0;
  int waiting = 0;
  if ((savedModes.c_iflag & ICRNL) != 0 && (savedModes.c_iflag & IGNCR) == 0 &&
      ioctl(ttyFd, FIONREAD, &waiting) == 0 && waiting > 0) {
    typedAhead = static_cast<std::size_t>(waiting);
  }
  return true;
}

std::size_t TakeTypedAhead() {
  return std::exchange(typedAhead, 0);
}

void GiveBack() {
  if (State() != TerminalState::kTaken) return;
  SetGiveBackBytes();
  // Bounded: an end never waits long for a terminal that does not read.
  if (WriteForTheEnd(ttyFd, std::string_view(giveBackBytes, giveBackLength)) == Wrote::kGone) {
    SetState(TerminalState::kLost);
  }
  // Waiting for the output to drain would wait for such a terminal too.
  tcsetattr(ttyFd, WritesStuck() ? TCSANOW : TCSADRAIN, &savedModes);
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
  const Wrote wrote = WriteFrame(ttyFd, bytes);
  if (wrote == Wrote::kGone) Lose();
  return wrote == Wrote::kAll;
}

void SendLastFrame(std::string_view bytes) {
  NoteTheEndBegins();
  if (ttyFd < 0 || State() != TerminalState::kTaken) return;
  if (WriteForTheEnd(ttyFd, bytes) == Wrote::kGone) Lose();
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
  WriteForTheEnd(ttyFd, text);
}

}  // namespace console::terminal::tty

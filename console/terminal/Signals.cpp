// The signal handlers share plain globals with the front end: a handler can reach them.
#include "console/terminal/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/Console.h"

namespace console::terminal::signals {
namespace {

int wakeRead = -1, wakeWrite = -1;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t endingSignals = 0;
CrashGiveBack crashGiveBack = nullptr;
bool installed = false;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Faults: raised by the kernel for a fault of the program's own (or by its abort), they are a
// crash; sent from outside (kill), they end the program as the other deadly signals do.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// The other signals whose default ends the process: like a hang-up, they keep the typing, give
// the terminal back and then end the program as the signal would have. (SIGKILL cannot be
// caught.)
constexpr int kOtherEndSignals[] = {SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                                    SIGPROF, SIGPIPE, SIGPOLL, SIGPWR,  SIGSTKFLT};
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

void OnEndingSignal(int sig) {
  endingSignals = endingSignals + 1;
  // A hang-up or a shutdown keeps what was typed; Ctrl-C and SIGQUIT leave without saving.
  if (sig == SIGHUP || sig == SIGTERM) {
    RequestHangUp();
  } else {
    RequestBreak();
  }
  Wake();
}

// Sent by another process (kill, sigqueue, tgkill), not raised by the kernel for this process
// (a fault, a limit) nor by the process itself (abort).
bool SentFromOutside(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 && info->si_pid != getpid();
}

bool IsCrashSignal(int sig) {
  for (int crash : kCrashSignals) {
    if (crash == sig) return true;
  }
  return false;
}

void OnDeadlySignal(int sig, siginfo_t* info, void*) {
  const bool outside = SentFromOutside(info);
  // The kernel's own at a file-size limit: the write that crossed it fails (EFBIG), and the
  // file layer reports that.
  if (sig == SIGXFSZ && !outside) return;
  if (!IsCrashSignal(sig) || outside) {
    // Nothing of the program is broken: it ends from its own flow, at the next key, output or
    // look of a long wait, with the typing kept, as on a hang-up.
    const int saved = errno;
    endingSignals = endingSignals + 1;
    RequestEndBySignal(sig);
    Wake();
    errno = saved;
    return;
  }
  // A crash: the typing kept and the terminal given back from here, then the signal's own end.
  KeepOnCrash();
  if (crashGiveBack != nullptr) crashGiveBack();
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

void InstallDeadly(int sig) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = &OnDeadlySignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  sigaction(sig, &action, &previous[sig]);
}

// A signal the program was started ignoring stays ignored (nohup, a parent's choice).
void InstallUnlessIgnored(int sig) {
  sigaction(sig, nullptr, &previous[sig]);
  if (previous[sig].sa_handler == SIG_IGN) return;
  InstallDeadly(sig);
}

bool Take(volatile std::sig_atomic_t& note) {
  if (note == 0) return false;
  note = 0;
  return true;
}

}  // namespace

bool OpenWakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wakeRead = fds[0];
  wakeWrite = fds[1];
  return true;
}

int WakeFd() {
  return wakeRead;
}

void DrainWake() {
  char drain[64];
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
}

void InstallHandlers(CrashGiveBack giveBack) {
  if (installed) return;
  crashGiveBack = giveBack;
  for (int sig : kEndingSignals) Install(sig, &OnEndingSignal, true);
  for (int sig : kCrashSignals) InstallDeadly(sig);
  for (int sig : kOtherEndSignals) InstallUnlessIgnored(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallUnlessIgnored(sig);
  for (int sig : kOtherSignals) Install(sig, &OnOtherSignal, true);
  installed = true;
}

void RestoreHandlers() {
  if (!installed) return;
  for (int sig : kEndingSignals) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kOtherEndSignals) sigaction(sig, &previous[sig], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &previous[sig], nullptr);
  installed = false;
}

int EndingSignalsCome() {
  return endingSignals;
}

bool TakeResized() {
  return Take(resized);
}
bool TakeSuspendAsked() {
  return Take(suspendAsked);
}
bool TakeContinued() {
  return Take(continued);
}

void StopAsSuspended() {
  signal(SIGTSTP, SIG_DFL);
  kill(0, SIGTSTP);
  // Going on after fg.
  Install(SIGTSTP, &OnOtherSignal, false);
  continued = 0;
}

}  // namespace console::terminal::signals

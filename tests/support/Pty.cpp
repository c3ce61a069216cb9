/*
 * Runs a program on the slave end of a pseudo-terminal and plays the user and the terminal from
 * the master end. Output is read only while a call pumps: PumpUntil reads the master, and Feed
 * keeps the raw bytes, then passes them through the terminal's ways to the emulated screen.
 * Answers to queries go back through Send, which itself pumps when the terminal is full, so Feed
 * and Send can nest. The child's status is collected once, and reaped_ then keeps its pid from
 * being used again.
 */
#include "tests/support/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#ifdef QEL_EMULATOR
#include <regex>
#endif

#include "tests/support/ProgramsUnderTest.h"

namespace testsupport {
namespace {

// A steady clock, so that setting the system's time neither shortens nor stretches a timeout.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

PtySession::Options InDirectory(const std::string& directory) {
  PtySession::Options o;
  o.workingDirectory = directory;
  return o;
}

// The signal is looked at first, because an end by a signal also carries code -1, which alone
// reads as still running.
std::string Describe(const Exit& e) {
  if (e.signal != 0) return "killed by signal " + std::to_string(e.signal);
  if (e.code < 0) return "still running";
  return "exit code " + std::to_string(e.code);
}

PtySession::PtySession(const std::string& program, Options options)
    : answer_(options.answerQueries), ways_(options.like), screen_(options.columns, options.rows) {
  screen_.OnAnswer([this](std::string_view answer) {
    if (answer_) Send(answer);
  });
  // These bytes go straight to the screen and are not part of Output(). The master is not open
  // yet, so Send's loop does not run and answers to queries among them are dropped.
  if (!options.before.empty()) screen_.Feed(options.before);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(options.columns);
  ws.ws_row = static_cast<unsigned short>(options.rows);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // Done before the fork, while the terminal still has its first modes and no program can change
  // them or read the keys.
  if (!options.typedAhead.empty()) TypeAhead(slave, options.typedAhead);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    close(master_);
    // From here to the exec a failure ends the child with a code of its own, which WaitExit shows
    // to the test. _exit leaves out the exit handlers and buffered output copied from the test's
    // process.
    if (login_tty(slave) != 0) _exit(122);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) {
      _exit(120);
    }
    for (const auto& [name, value] : options.environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // Opened after chdir, so a relative name is taken from the program's working directory.
    if (!options.stdoutFile.empty()) {
      const int fd = open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(121);
      close(fd);
    }
    ExecProgram(program, program, options.arguments);
    _exit(127);
  }
  // With the parent's copy closed, the master can report a hangup once the program's side is gone.
  close(slave);
  // PumpUntil reads until nothing is left, which needs a read that fails with EAGAIN instead of
  // blocking.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtySession::TypeAhead(int slave, std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing ahead: the terminal took the keys in part");
  }
  // The line's end makes the typing readable once the line discipline has taken it.
  pollfd taken{slave, POLLIN, 0};
  if (poll(&taken, 1, 5000) != 1) throw std::runtime_error("typing ahead: no line came");
}

PtySession::~PtySession() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::Send(std::string_view bytes) {
  std::size_t done = 0;
  // The limit is for the whole call, not for one write.
  const long long give_up = NowMs() + 2000;
  while (done < bytes.size() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && NowMs() < give_up) {
      Pump(1);  // the program is busy; let its output drain
    } else {
      return;  // the program has gone
    }
  }
}

void PtySession::Feed(std::string_view bytes) {
#ifdef QEL_EMULATOR
  // The emulator's own line when the program it runs ends by a signal that dumps core (the
  // program gave the terminal back first): not the program's output, so not the terminal's.
  static const std::regex kEmulatorsLine(
      "qemu: uncaught target signal [0-9]+ \\([^)]*\\) - core dumped\r\n");
  const std::string kept = std::regex_replace(std::string(bytes), kEmulatorsLine, "");
  bytes = kept;
#endif
  // Kept before the ways rewrite anything, so Mark() counts the program's own bytes.
  output_.append(bytes);
  for (const WaysPiece& piece : ways_.Take(bytes)) {
    if (!piece.answer) {
      screen_.Feed(piece.bytes);
    } else if (answer_) {
      Send(piece.bytes);
    }
  }
}

void PtySession::Pump(int ms) {
  PumpUntil(ms, nullptr);
}

bool PtySession::PumpUntil(int ms, const std::function<bool()>* condition) {
  const long long end = NowMs() + ms;
  for (;;) {
    char buf[8192];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      // The time is not looked at while bytes keep coming, so even Pump(0) reads whatever is
      // waiting, more than one buffer if need be.
      continue;
    }
    // Everything that came is read: the condition is checked on it at once, not only when the
    // time is up, so that a wait ends with the byte that satisfies it.
    if (condition != nullptr && (*condition)()) return true;
    const long long left = end - NowMs();
    if (left <= 0) return false;
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      // EIO: the program has gone and nothing more comes.
      if (condition == nullptr) return false;
      // A poll of no descriptors only sleeps. Polling the hung-up master would return at once and
      // make this loop spin while the condition waits for a file or the process's state.
      poll(nullptr, 0, static_cast<int>(std::min<long long>(left, 5)));
      continue;
    }
    // A condition may be of something other than the output (the process's state, a file): it
    // is looked at again every few milliseconds even when nothing comes.
    const long long slice = condition != nullptr ? std::min<long long>(left, 10) : left;
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(slice));
    if (p.revents & (POLLHUP | POLLERR) && !(p.revents & POLLIN) && condition == nullptr) {
      return false;
    }
  }
}

void PtySession::PumpNext(int ms) {
  pollfd p{master_, POLLIN, 0};
  poll(&p, 1, ms);
  Pump(0);
}

bool PtySession::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  return PumpUntil(timeoutMs, &condition);
}

// Quiet is counted from the last pump that brought bytes: with quietMs 100 and the last output at
// 40 ms, the wait ends at about 140 ms. A timeoutMs below quietMs gives false.
bool PtySession::WaitQuiet(int quietMs, int timeoutMs) {
  const long long end = NowMs() + timeoutMs;
  std::size_t seen = output_.size();
  long long quietSince = NowMs();
  while (NowMs() < end) {
    Pump(5);
    if (output_.size() != seen) {
      seen = output_.size();
      quietSince = NowMs();
    } else if (NowMs() - quietSince >= quietMs) {
      return true;
    }
  }
  return false;
}

void PtySession::Resize(int columns, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  // The screen changes first, so that what the program redraws on SIGWINCH meets the new size.
  screen_.Resize(columns, rows);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground group
}

void PtySession::Signal(int sig) {
  if (!reaped_) kill(pid_, sig);
}

void PtySession::SignalForeground(int sig) {
  const pid_t group = tcgetpgrp(master_);
  // A negative pid means the whole group. Without the check, a failed query's -1 would become pid
  // 1, and 0 would mean the test's own group.
  if (group > 0) kill(-group, sig);
}

bool PtySession::Running() {
  if (reaped_) return false;
  // WNOHANG gives 0 while the program lives; a stopped program counts as running. The status stays
  // in status_ for WaitExit.
  const pid_t r = waitpid(pid_, &status_, WNOHANG);
  if (r == pid_) reaped_ = true;
  return !reaped_;
}

Exit PtySession::WaitExit(int timeoutMs) {
  const long long end = NowMs() + timeoutMs;
  while (Running()) {
    if (NowMs() >= end) return Exit{};
    // Pumping while waiting keeps a program from blocking on a full terminal and never ending.
    Pump(10);
  }
  Pump(0);
  // Exit code 3 gives {3, 0}; SIGKILL gives {-1, 9}.
  if (WIFEXITED(status_)) return Exit{WEXITSTATUS(status_), 0};
  if (WIFSIGNALED(status_)) return Exit{-1, WTERMSIG(status_)};
  return Exit{};
}

bool PtySession::TerminalModes(termios& modes) const {
  return tcgetattr(master_, &modes) == 0;
}

bool RowHas(PtySession& s, int row, std::string_view text) {
  return s.Screen().Row(row).find(text) != std::string::npos;
}

bool ScreenHas(PtySession& s, std::string_view text) {
  // Rows count from 1 and are searched singly, so text that wraps onto the next row is not found.
  for (int row = 1; row <= s.Screen().Rows(); ++row) {
    if (RowHas(s, row, text)) return true;
  }
  return false;
}

}  // namespace testsupport

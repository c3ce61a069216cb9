// The writes to the terminal, each bounded: a frame by the keys and signals that come while it
// waits, the end's by a deadline.
#include "console/terminal/BoundedWrites.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/Console.h"
#include "console/terminal/Clock.h"
#include "console/terminal/Signals.h"

namespace console::terminal::tty {
namespace {

bool stuck = false;  // a write gave up on a terminal that does not read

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

// Writes all of `bytes`. Our own descriptor of the terminal does not block: while the terminal
// takes no bytes (a stalled connection, a paused pane) the write waits in poll.
//  - A frame (deadlineMs < 0) waits as long as the terminal takes its time, but the wake pipe
//    interrupts the wait, so that Ctrl-C and the ending signals end the program at once, and
//    keys typed on a terminal that has read nothing for a while are read: the rest of the frame
//    is dropped (kCut) and `stuck` noted.
//  - The end's writes (deadlineMs >= 0) wait until the deadline, and not at all once an ending
//    signal comes after the end began: the terminal is left as it is (kCut) and `stuck` noted.
// kGone when the terminal has gone.
Wrote WriteAll(int ttyFd, std::string_view bytes, long long deadlineMs) {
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

Wrote WriteFrame(int ttyFd, std::string_view bytes) {
  return WriteAll(ttyFd, bytes, -1);
}

Wrote WriteForTheEnd(int ttyFd, std::string_view bytes) {
  return WriteAll(ttyFd, bytes, EndDeadline());
}

void NoteTheEndBegins() {
  if (endingSignalsAtEnd < 0) endingSignalsAtEnd = signals::EndingSignalsCome();
}

bool WritesStuck() {
  return stuck;
}

}  // namespace console::terminal::tty

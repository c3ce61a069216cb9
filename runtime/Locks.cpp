#include "runtime/Locks.h"

#include <fcntl.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "runtime/FileCalls.h"
#include "runtime/ProgramEnd.h"

namespace runtime {
namespace {

long long RealNowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void RealPause(long ns) {
  const timespec pause{0, ns};
  nanosleep(&pause, nullptr);
}

WaitClock clock{&RealNowMs, &RealPause};

// The current span: how deep spans nest, and its deadline once its first wait has begun.
int spans = 0;
bool deadlineSet = false;
long long deadlineMs = 0;

// Starts a wait: outside a span it gets a deadline of its own, inside one the span's first
// wait sets the deadline that every later wait shares.
void BeginWait() {
  if (spans == 0 || !deadlineSet) {
    deadlineMs = clock.nowMs() + kMostLockWaitMs;
    deadlineSet = spans > 0;
  }
}

bool PastDeadline() {
  return clock.nowMs() >= deadlineMs;
}

// The pauses between two looks grow from `first` to 20 ms, so that a short wait ends soon
// after the writer lets go and a long one looks seldom.
struct Pauses {
  long ns;
  void Take() {
    clock.pause(ns);
    ns = std::min(ns * 2, 20L * 1000 * 1000);
  }
};

}  // namespace

LockWaits::LockWaits() {
  if (spans++ == 0) deadlineSet = false;
}

LockWaits::~LockWaits() {
  if (--spans == 0) deadlineSet = false;
}

bool LockWaitsOver() {
  return spans > 0 && deadlineSet && PastDeadline();
}

bool WriterAtWork(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type == F_WRLCK;
}

void WaitWhileWriterAtWork(int fd) {
  if (!WriterAtWork(fd)) return;
  BeginWait();
  Pauses pauses{100 * 1000};
  while (WriterAtWork(fd)) {
    CheckForBreak();
    if (PastDeadline()) return;
    pauses.Take();
  }
}

int LockForWriting(int fd) {
  bool waiting = false;
  Pauses pauses{1000 * 1000};
  for (;;) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (calls::LockRange(FileStep::kLock, fd, F_OFD_SETLK, whole) == 0) return 0;
    if (errno == EINTR) continue;
    // No locks on this file system: the save goes on without one.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return 0;
    if (errno != EAGAIN && errno != EACCES) return -1;
    // Held. A reader's lock is none of a writer's: passed over.
    struct flock holder {};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    if (calls::LockRange(FileStep::kLock, fd, F_OFD_GETLK, holder) == 0 &&
        holder.l_type == F_RDLCK) {
      return 0;
    }
    if (!waiting) {
      BeginWait();
      waiting = true;
    }
    CheckForBreak();
    if (PastDeadline()) return 0;
    pauses.Take();
  }
}

void PauseAtRandom(long mostNs) {
  unsigned long drawn = 0;
  if (mostNs <= 0 || getrandom(&drawn, sizeof drawn, GRND_NONBLOCK) != sizeof drawn) return;
  clock.pause(static_cast<long>(drawn % static_cast<unsigned long>(mostNs)));
}

void SetWaitClock(WaitClock use) {
  clock = use.nowMs != nullptr ? use : WaitClock{&RealNowMs, &RealPause};
}

}  // namespace runtime

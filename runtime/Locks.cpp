#include "runtime/Locks.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "runtime/FileCalls.h"
#include "runtime/ProgramEnd.h"

namespace runtime {
namespace {

long MillisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

int LockForWriting(int fd) {
  constexpr long kMostPauseNs = 20 * 1000 * 1000;  // 20 ms between looks, once it takes long
  long pauseNs = 1000 * 1000;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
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
    CheckForBreak();
    if (MillisecondsSince(start) >= kMostLockWaitMs) return 0;
    const timespec pause{0, pauseNs};
    nanosleep(&pause, nullptr);
    pauseNs = std::min(pauseNs * 2, kMostPauseNs);
  }
}

}  // namespace runtime

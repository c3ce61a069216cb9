/*
 * Lets a crash path swallow terminal answers that are still on their way. Normal running stores a
 * count and a deadline in two globals; the reader then polls and reads the descriptor until that
 * many fence answers have gone by or the deadline has passed.
 */
#include "console/terminal/OwedAnswers.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

#include "console/terminal/Clock.h"
#include "console/terminal/FenceAnswers.h"

namespace console::terminal {
namespace {

// The deadline is set before the count: the crash handler never sees a count with an old
// deadline.
volatile std::sig_atomic_t fencesOwed = 0;
volatile long long fencesDueAt = 0;

}  // namespace

void MirrorOwed(int batches, long long giveUpAtMs) {
  fencesDueAt = giveUpAtMs;
  fencesOwed = batches;
}

void ReadAwayOwedAnswers(int fd) {
  int owed = fencesOwed;
  FenceScan scan = FenceScan::kNone;
  char buf[256];
  while (owed > 0 && fd >= 0) {
    // Worked out anew on each pass, so retries after a signal or a short read do not stretch the
    // total wait.
    const long long left = fencesDueAt - NowMs();
    if (left <= 0) break;
    pollfd in{fd, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (in.revents & POLLIN) == 0) break;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    owed -= CountFenceAnswers(std::string_view(buf, static_cast<std::size_t>(n)), scan);
  }
  // A second call finds nothing owed and returns without waiting.
  fencesOwed = 0;
}

}  // namespace console::terminal

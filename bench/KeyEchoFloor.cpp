// For comparison only: the least a terminal program can do for a key, measured beside dataentry.
// It waits for its terminal in epoll, reads what came and writes a highlight move's bytes (58, as
// many as a move on the month grid in 256 colours), nothing else: its processor time a key is
// the kernel's part (the wake, the read, the pseudo-terminal's write) as this machine gives it
// at that moment. 'q' ends.
//
//   bench_key_floor
#include <sys/epoll.h>
#include <termios.h>
#include <unistd.h>

#include <string_view>

int main() {
  termios raw{};
  if (tcgetattr(STDIN_FILENO, &raw) != 0) return 2;
  cfmakeraw(&raw);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 2;
  constexpr std::string_view kMove =
      "\x1b[9;44H\x1b[38;5;231;48;5;16mOct\x1b[7;54H\x1b[38;5;16;48;5;130mJul";
  static_assert(kMove.size() == 58);
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_event watch{};
  watch.events = EPOLLIN;
  watch.data.fd = STDIN_FILENO;
  if (ep < 0 || epoll_ctl(ep, EPOLL_CTL_ADD, STDIN_FILENO, &watch) != 0) return 2;
  char buf[4096];
  for (;;) {
    epoll_event ready[1];
    if (epoll_wait(ep, ready, 1, -1) < 0) continue;
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0 || buf[0] == 'q') return 0;
    if (write(STDOUT_FILENO, kMove.data(), kMove.size()) < 0) return 1;
  }
}

// Input that never ends as a key or an answer does (a bad paste, a noisy line), as fast as the
// real dataentry reads it in a pseudo-terminal: an escape string (ESC ] or ESC P and text) or
// CSI parameters (ESC [ and digits) of some megabytes. Prints the processor time the program
// spent and its peak memory, and whether it still answers a key afterwards.
//
//   bench_input_flood [megabytes, default 10]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k) {
    if (k == 14 || k == 15) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident memory of a process, in megabytes.
double PeakMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Reads what the program sends for up to ms milliseconds; the bytes read.
std::string Drain(int fd, int ms) {
  std::string got;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  char buf[65536];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void Flood(const char* name, const std::string& start, const std::string& body, long bytes) {
  int fd = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execl(QEL_DATAENTRY, "dataentry", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The month grid; its questions answered as a terminal answers them (device attributes, the
  // fence of every batch), so that the program does not hold a later Esc for an answer still
  // owed, as it does for a terminal that never answers.
  constexpr std::string_view kAttributes = "\x1b[?62;22c";
  const std::string grid = Drain(fd, 500);
  for (std::size_t at = grid.find("\x1b[c"); at != std::string::npos;
       at = grid.find("\x1b[c", at + 1)) {
    [[maybe_unused]] ssize_t n = write(fd, kAttributes.data(), kAttributes.size());
  }
  std::string chunk;
  while (chunk.size() < 65536) chunk += body;
  const auto t0 = Clock::now();
  long sent = 0;
  std::string all = start;
  while (sent < bytes) {
    if (all.empty()) all = chunk;
    pollfd p[1] = {{fd, POLLIN | POLLOUT, 0}};
    poll(p, 1, 1000);
    if (p[0].revents & POLLIN) Drain(fd, 0);
    if (p[0].revents & POLLOUT) {
      const ssize_t n = write(fd, all.data(), all.size());
      if (n > 0) {
        sent += n;
        all.erase(0, static_cast<std::size_t>(n));
      }
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  // Until its processor time stops growing: everything taken.
  double cpu = -1;
  for (double now = CpuSeconds(pid); now != cpu; now = CpuSeconds(pid)) {
    cpu = now;
    Drain(fd, 500);
  }
  const double peak = PeakMb(pid);
  // The flood ends as its kind ends; then Esc leaves the month grid.
  const bool csi = start == "\x1b[";
  const std::string end = csi ? "m" : "\x1b\\";
  [[maybe_unused]] ssize_t n = write(fd, end.data(), end.size());
  Drain(fd, 100);
  n = write(fd, "\x1b", 1);
  Drain(fd, 500);
  int status = 0;
  const bool ended = waitpid(pid, &status, WNOHANG) == pid;
  std::printf("%-22s %4ld MB in %6.2f s: processor %6.2f s, peak memory %7.1f MB, %s\n", name,
              bytes >> 20, seconds, cpu, peak, ended ? "Esc then ends it" : "NO END");
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 10;
  const long bytes = megabytes << 20;
  Flood("ESC ] and text", "\x1b]", "garbage text ", bytes);
  Flood("ESC P and text", "\x1bP", "garbage text ", bytes);
  Flood("ESC [ and parameters", "\x1b[", "0123456789;", bytes);
  return 0;
}

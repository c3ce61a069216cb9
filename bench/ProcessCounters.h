#pragma once
// What the scheduler counts of a process, read from /proc: its processor time (the nanoseconds
// of schedstat; the clock ticks of stat are too coarse for a key) and how often it was switched
// out (each wake-up from a wait is one).
#include <sys/types.h>

#include <fstream>
#include <string>

namespace bench {

inline double CpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}

inline long ContextSwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

}  // namespace bench

#pragma once
// The terminal front end's one clock: milliseconds of the steady (monotonic) clock, which no
// change of the date moves. One plain call, safe in a signal handler.
#include <time.h>

namespace console::terminal {

inline long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace console::terminal

#pragma once
// Keys sent to a program in a pseudo-terminal as a person sends them, and what the program
// does for them, counted by the scheduler (/proc/PID/schedstat and status): one key and its whole
// answer, keys typed one by one, a key held down, a key after the program has been idle, and the
// program left idle.
#include <string>
#include <vector>

#include "tests/support/Pty.h"

namespace bench {

// A person typing: a key every kTypingMs.
inline constexpr int kTypingMs = 50;
// A key held down: the terminal repeats it 30 times a second.
inline constexpr int kHeldMs = 33;

// Per key: the bytes the program answered (their mean and median), its processor time and how
// often it was switched out.
struct PerKey {
  double bytes = 0, medianBytes = 0, cpuUs = 0, wakeups = 0;
  bool answered = true;  // every key had an answer within its time
};

// The bytes one key costs: sent, then everything the program answers until it is quiet.
double BytesFor(testsupport::PtySession& s, const std::string& key);

// Wake-ups a second, processor time and bytes sent over `seconds` in which nothing is typed.
struct Idle {
  double wakeups = 0, cpuPct = 0, bytes = 0;
};
Idle IdleFor(testsupport::PtySession& s, int seconds);

// The keys, each sent `paceMs` after the one before, whatever the program does meanwhile (it
// is read all the time): typing at kTypingMs, a held key at kHeldMs.
PerKey PacedKeys(testsupport::PtySession& s, const std::vector<std::string>& keys, int paceMs);

// The keys as PacedKeys sends them, in `rounds` parts, each part followed by as many keys
// `besideKey` to the program `beside` (the floor), so that both are measured at the same moments
// of a machine whose load varies: per program the median of the rounds' processor times and the
// mean of the rest.
struct Beside {
  PerKey program, beside;
};
Beside PacedBeside(testsupport::PtySession& s, const std::vector<std::string>& keys,
                   testsupport::PtySession& beside, const std::string& besideKey, int paceMs,
                   int rounds);

// The time from a key to the first byte of its answer, for keys sent after the program has been
// idle for `idleMs` each; after each, `undo` (not timed) puts the screen back. Milliseconds.
std::vector<double> EchoesAfterIdle(testsupport::PtySession& s, const std::string& key,
                                    const std::string& undo, int count, int idleMs);

double Median(std::vector<double> v);
// The value that p of every 100 do not exceed (the nearest rank).
double Percentile(std::vector<double> v, double p);

}  // namespace bench

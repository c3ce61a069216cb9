#pragma once
// The ncurses peer of dataentry's screens: the frames dataentry shows for a script of keys, taken
// from the headless front end, shown again by bench_curses_replay (ncurses written the usual way)
// in a pseudo-terminal, one frame a key, and measured as dataentry is.
#include <string>
#include <vector>

#include "bench/Pacing.h"

namespace bench {

// The keys the peer is measured for: highlight moves, Enter, typed characters, then the help
// page opened (F1) and closed (Space). Written as a terminal sends them.
struct PeerScript {
  std::vector<std::string> moves, letters;
};

struct Peer {
  double firstFrame = 0, helpOpen = 0, helpClose = 0;
  PerKey move, typed, held;
  bool ok = false;
};

// On a terminal of the type `term`; colours: "16" (the terminal's sixteen, as ncurses programs
// name them) or "256" (the fixed indices dataentry uses on a 256-colour terminal).
Peer CursesPeer(const PeerScript& script, const std::string& term, const std::string& colours);

}  // namespace bench

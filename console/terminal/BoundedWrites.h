#pragma once
// The writes to the terminal, each bounded, so that no write hangs the program on a terminal that
// has stopped reading: a frame gives way to a break, to the ending signals and to keys typed on
// a terminal that reads nothing; the end's writes (the last frame, the give-back, text for the
// shell) wait a bounded time, and not at all once another ending signal has come. Our own
// descriptor of the terminal does not block: a write that cannot go on waits in poll.
#include <string_view>

namespace console::terminal::tty {

enum class Wrote {
  kAll,   // all of the bytes went
  kCut,   // the rest was dropped: the terminal's contents are unknown
  kGone,  // the terminal has gone
};

// A frame: waits as long as the terminal takes its time, but a break, an ending signal or keys
// typed while the terminal has taken nothing for a while cut it short.
Wrote WriteFrame(int ttyFd, std::string_view bytes);
// One of the end's writes: waits until its deadline, short once a write found the terminal
// stuck, and not at all once an ending signal came after the end began.
Wrote WriteForTheEnd(int ttyFd, std::string_view bytes);
// The end begins: from here on a further ending signal cuts every write of the end short.
void NoteTheEndBegins();
// A write has given up on a terminal that does not read.
bool WritesStuck();

}  // namespace console::terminal::tty

#pragma once
// The fence's answers (the device attributes, CSI ? ... c) counted in raw input, for the crash
// path: it reads away the answers the terminal still owes before giving the terminal back, and
// can neither allocate nor call the decoder. A scan carries over from one read to the next, so
// an answer split between two reads counts once.
#include <string_view>

namespace console::terminal {

// Where the scan is: nothing begun, after Esc, after Esc [, inside CSI ? parameters.
enum class FenceScan { kNone, kEsc, kCsi, kParameters };

// How many fence answers end in `bytes`, the scan going on from `scan`. Only plain arithmetic:
// safe in a signal handler.
int CountFenceAnswers(std::string_view bytes, FenceScan& scan);

}  // namespace console::terminal

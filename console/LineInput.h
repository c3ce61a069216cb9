#pragma once
// Line input: one line into a 128-byte buffer, echoed as it is typed, with keys that erase
// and recall characters.
#include <cstdint>

namespace console {

inline constexpr int kLineBufferSize = 128;
inline constexpr int kLineMaxChars = 126;  // the last two bytes hold CR LF

// The line buffer. After ReadLine it holds the line's characters and then CR LF; the bytes after
// them still hold the rest of the line before, which Ctrl-D and Ctrl-F recall.
extern std::uint8_t LineBuffer[kLineBufferSize];

// Reads one line. Characters 32..255 are stored and echoed, at most 126. Backspace or Ctrl-S
// erases the last one (back, blank, back); Esc or Ctrl-A erases all; Ctrl-D recalls one and
// Ctrl-F all characters of the previous line. Enter stores and echoes CR LF and ends the line.
// Other control characters, Ctrl-Z and extended keys are ignored. Returns the number of bytes
// stored, CR LF included.
int ReadLine();

}  // namespace console

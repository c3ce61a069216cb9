#pragma once
// The key decoder: terminal input bytes become the console's key bytes. A pure function of the
// bytes waiting and of how long the terminal has been quiet since the last of them arrived, so
// that it can be tested as tables of bytes to keys.
//
// Printable characters are themselves, DEL and ^H are Backspace (8), a lone Esc is 27 once the
// terminal has been quiet for kEscTimeoutMs, and Esc twice alone is Alt+Esc. Escape sequences
// (CSI and SS3 with xterm's modifier parameter, the Linux console's, rxvt's and st's forms, the
// kitty keyboard protocol's CSI u) become 0 and the scan code; Esc before a character is Alt and
// the key that character is on. Ctrl-C is a break; every other control byte, Ctrl-Z among them,
// is a key, LF (Ctrl-J, and Ctrl+Enter as the PC gives it) too. A typed non-ASCII character becomes
// its code page 437 byte or is dropped. Sequences that are not keys (the terminal's answers to
// queries) come out as replies, whenever they arrive, so that no answer is ever read as keys.
// Unknown or broken control sequences are dropped whole. Esc and a string sequence's first byte (]
// P _ ^ X) is Alt and that key unless an answer's string follows it in the same burst. What differs
// between terminals in ways the bytes cannot tell is in TerminalKeys. A sequence longer than any
// key or answer is skipped to its end, so that no flood of input is kept or decoded twice. The
// sequences themselves are in KeyTables.h, the CSI and SS3 parsing in ControlSequences.h.
#include <cstddef>
#include <string_view>
#include <vector>

#include "console/terminal/KeyEvent.h"
#include "console/terminal/Skip.h"
#include "console/terminal/TerminalKeys.h"

namespace console::terminal {

inline constexpr int kEscTimeoutMs = 25;
// An unfinished sequence that can only be an answer (CSI with a leader, the kitty graphics
// answer's string) waits this long for its rest even when no answer is owed: the network may
// split a late answer, but never does a key press send such a sequence.
inline constexpr int kAnswerPartMs = 500;
// No key or answer is longer: a sequence that grows past this is noise (a bad paste, a noisy
// line) and is skipped to its end without being kept, so that memory stays flat.
inline constexpr std::size_t kMaxSequenceBytes = 512;

struct Decoded {
  std::vector<KeyEvent> events;
  // Bytes of the input used up; the rest begins an unfinished sequence and is offered again.
  std::size_t consumed = 0;
  // When some bytes are left: decode them again once the terminal has been quiet this long
  // (milliseconds since the last byte arrived); -1 when nothing is left.
  int decideAfterMs = -1;
  // What to go on skipping in the next bytes (hand it to the next call).
  Skip skipping = Skip::kNone;
};

// The skip to decode new bytes with, after the terminal has been quiet this long: the rest of
// a string comes at once or not at all (after a pause the bytes are keys again), a line end's
// LF comes at once after its CR; the rest of a control sequence is skipped whenever it comes, up
// to its final byte.
Skip SkipAfterQuiet(Skip skip, int quietMs);

// Decodes what can be decoded of `input`. quietMs: how long since the last byte of input
// arrived. utf8: the terminal sends UTF-8 (otherwise bytes 128..255 are taken as Latin-1).
// answerOwed: the terminal has yet to answer a query; then quiet decides nothing that starts
// with Esc (an answer may come in parts), and the caller decodes again with answerOwed false
// once it stops waiting for the answer. skipping: what the last call said to go on skipping.
Decoded DecodeKeys(std::string_view input, int quietMs, bool utf8 = true, bool answerOwed = false,
                   TerminalKeys terminal = {}, Skip skipping = Skip::kNone);

}  // namespace console::terminal

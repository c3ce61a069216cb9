#pragma once
// The key decoder: terminal input bytes become the console's key bytes. A pure function of the
// bytes waiting and of how long the terminal has been quiet since the last of them arrived, so
// that it can be tested as tables of bytes to keys.
//
// Printable characters are themselves, DEL and ^H are Backspace (8), a lone Esc is 27 once the
// terminal has been quiet for kEscTimeoutMs, and Esc twice alone is Alt+Esc. Escape sequences
// (CSI and SS3 with xterm's modifier parameter, the Linux console's and rxvt's forms, the kitty
// keyboard protocol's CSI u) become 0 and the scan code; Esc before a character is Alt and the
// key that character is on. Ctrl-C is a break; every other control byte, Ctrl-Z among them, is a
// key. A typed non-ASCII character becomes its code page 437 byte or is dropped. Sequences that
// are not keys (the terminal's answers to queries) come out as replies, whenever they arrive, so
// that no answer is ever read as keys. Unknown or broken control sequences are dropped whole.
// Esc and a string sequence's first byte (] P _ ^ X) is Alt and that key unless an answer's
// string follows it in the same burst. The sequences themselves are in KeyTables.h, the CSI and
// SS3 parsing in ControlSequences.h.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace console::terminal {

inline constexpr int kEscTimeoutMs = 25;

struct KeyEvent {
  enum Kind { kKey, kBreak, kReply };
  Kind kind;
  // kKey: the key bytes (one byte, or 0 and the scan code); kReply: the whole sequence.
  std::string bytes;

  bool operator==(const KeyEvent&) const = default;
};

struct Decoded {
  std::vector<KeyEvent> events;
  // Bytes of the input used up; the rest begins an unfinished sequence and is offered again.
  std::size_t consumed = 0;
  // When some bytes are left: decode them again once the terminal has been quiet this long
  // (milliseconds since the last byte arrived); -1 when nothing is left.
  int decideAfterMs = -1;
};

// What a terminal's terminfo entry says of the keys whose sequences differ between terminals.
struct TerminalKeys {
  // Delete sends CSI P (terminfo kdch1), which is F1 on the terminals that share xterm's keys.
  bool csiPIsDelete = false;
};

// Decodes what can be decoded of `input`. quietMs: how long since the last byte of input
// arrived. utf8: the terminal sends UTF-8 (otherwise bytes 128..255 are taken as Latin-1).
// answerOwed: the terminal has yet to answer a query; then quiet decides nothing that starts
// with Esc (an answer may come in parts), and the caller decodes again with answerOwed false
// once it stops waiting for the answer.
Decoded DecodeKeys(std::string_view input, int quietMs, bool utf8 = true, bool answerOwed = false,
                   TerminalKeys terminal = {});

}  // namespace console::terminal

#pragma once
// The terminal's control sequences that are keys: CSI and SS3, parsed, and the keys they are
// (the sequences themselves are in KeyTables.h). Answers to queries come out as replies.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/KeyEvent.h"
#include "console/terminal/Sequence.h"
#include "console/terminal/TerminalKeys.h"

namespace console::terminal::decoding {

// Parses the parameters, intermediates and final byte of a CSI or SS3 body starting at `start`.
// Returns the index after the final byte, 0 when the body is unfinished, or the negated index of
// a byte that cannot be part of it.
long ParseBody(std::string_view in, std::size_t start, bool allowLeader, bool rxvtFinals,
               Sequence& s);

// The keys (or the reply) of a whole CSI sequence, `raw` its bytes from the ESC. addedModifiers:
// xterm modifier bits the key has beyond its sequence's own (Alt, when an Esc came before it).
std::vector<KeyEvent> CsiKey(const Sequence& s, std::string_view raw, TerminalKeys terminal,
                             int addedModifiers = 0);
// The keys of a whole SS3 sequence.
std::vector<KeyEvent> Ss3Key(const Sequence& s, int addedModifiers = 0);

}  // namespace console::terminal::decoding

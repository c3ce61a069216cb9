#pragma once
// The key events the decoder's parts make: key bytes as the console takes them, and the PC's
// codes of a named key with modifiers and of Alt with a character.
#include <cstdint>
#include <optional>
#include <vector>

#include "console/terminal/KeyEvent.h"
#include "console/terminal/KeyTables.h"

namespace console::terminal::decoding {

// One key byte, or an extended key: 0 and the scan code.
KeyEvent Key(std::uint8_t b);
KeyEvent Extended(std::uint8_t scan);

// xterm's modifier bits say Alt (or Meta).
bool HasAlt(int modifiers);
// A named key with xterm's modifier bits: Alt before Ctrl before Shift, as the PC has one code
// a key.
KeyEvent NamedKey(Named key, int modifiers);
// The Alt scan code of the key a character is on, if the PC has one.
std::optional<std::uint8_t> AltScanCode(std::uint8_t ch);

// A control byte or ASCII character as a key (Ctrl-C a break, DEL Backspace, NUL Ctrl-@, LF
// itself: Ctrl-J).
KeyEvent AsciiKey(std::uint8_t b);
// A typed character: ASCII as itself, others as their code page 437 byte or nothing.
std::vector<KeyEvent> CharacterKey(char32_t c);

}  // namespace console::terminal::decoding

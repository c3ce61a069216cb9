#pragma once
// How the cell bytes are shown as text: each byte's glyph (its code page 437 character in UTF-8,
// or a plain stand-in), and the screen as plain lines for a terminal given back.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/ScreenMemory.h"

namespace console::terminal {

// What a terminal without UTF-8 is sent for each cell byte, by its code page 437 value: ASCII
// as itself, frames as + - |, shades and blocks as #, arrows as ^ v < >, small dots as '.',
// letters with accents as their base letter, anything else as '?'.
inline constexpr std::string_view kPlainGlyphs =
    " ??????.????????"   // 00
    "><|????|^v><?-^v"   // 10
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~?"   // 70
    "CueaaaaceeeiiiAA"   // 80
    "E??ooouuyOU?????"   // 90
    "aiounN??????????"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++-++"   // C0
    "+++++++++++#####"   // D0
    "????????????????"   // E0
    "?????????..???# ";  // F0
static_assert(kPlainGlyphs.size() == 256);

// The bytes a cell byte is shown as: its code page 437 glyph in UTF-8, or its plain stand-in
// when the terminal does not take UTF-8. Never a control character.
std::string GlyphBytes(std::uint8_t ch, bool utf8);

// The screen's text as plain lines for a terminal given back: rows 1 to the last row with
// anything but blanks on it, each row's glyphs without its trailing blanks and followed by CR LF.
// Empty when the whole screen is blank.
std::string PlainLines(const std::uint8_t* cells, bool utf8);

}  // namespace console::terminal

#pragma once
// Code page 437: the glyph every byte 0..255 of a cell shows, as a Unicode code point, and the
// byte a typed Unicode character becomes.
#include <cstdint>
#include <optional>

namespace console {

// The Unicode code point of the glyph of byte b (0 shows as a blank, 24 as an up arrow, ...).
char32_t Cp437Glyph(std::uint8_t b);

// Byte b shows as a blank: the space, 0 and 255.
constexpr bool Cp437Blank(std::uint8_t b) {
  return b == ' ' || b == 0 || b == 255;
}

// The code page 437 byte for a typed character, if the code page has it. Control characters and
// ASCII map to themselves.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t c);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t c, char* out, int& length);

}  // namespace console

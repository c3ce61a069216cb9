#pragma once
// Code page 437: the glyph every byte 0..255 of a cell shows, as a Unicode code point, and the
// byte a typed Unicode character becomes.
#include <cstdint>
#include <optional>

namespace console {

// The glyphs the screens draw with, by their bytes: the arrows, the single lines of the main
// window's panel and the double lines of a window's frame.
inline constexpr std::uint8_t kUpArrow = 24, kDownArrow = 25, kRightArrow = 26, kLeftArrow = 27;
inline constexpr std::uint8_t kLineVertical = 179;         // │
inline constexpr std::uint8_t kLineUpAndHorizontal = 193;  // ┴
inline constexpr std::uint8_t kLineHorizontal = 196;       // ─
inline constexpr std::uint8_t kFrameVertical = 186;        // ║
inline constexpr std::uint8_t kFrameTopRight = 187;        // ╗
inline constexpr std::uint8_t kFrameBottomRight = 188;     // ╝
inline constexpr std::uint8_t kFrameBottomLeft = 200;      // ╚
inline constexpr std::uint8_t kFrameTopLeft = 201;         // ╔
inline constexpr std::uint8_t kFrameHorizontal = 205;      // ═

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

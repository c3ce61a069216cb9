#pragma once
// The sixteen PC colours and how a terminal is told each, for the text screen and the pictures
// alike: their RGB values, their fixed indices in the 256-colour cube, their ANSI numbers and
// the SGR parameter that selects one.
#include <array>
#include <cstdint>
#include <string>

namespace console::terminal {

// How the terminal shows colour.
enum class ColourMode {
  kMonochrome,  // no colours: bold, underline, reverse and blink, as a monochrome display
  kAnsi8,       // eight ANSI colours, intensity as bold
  kAnsi16,      // sixteen ANSI colours
  kIndexed256,  // fixed indices of the 256-colour cube, which no theme changes
  kTrueColour,  // 24-bit colour
};

// The PC's sixteen colours (0 black ... 15 white) as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPcRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The 256-colour indices of the PC's colours.
inline constexpr std::array<std::uint8_t, 16> kPcIndex256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                                             240, 63, 83, 87, 203, 207, 227, 231};
// ANSI colour numbers list red before blue; the PC's list blue first.
inline constexpr int AnsiColour(int pc) {
  return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// The red, green and blue parts of a PC colour.
inline constexpr std::uint8_t RedOf(int pc) {
  return static_cast<std::uint8_t>(kPcRgb[static_cast<std::size_t>(pc & 15)] >> 16);
}
inline constexpr std::uint8_t GreenOf(int pc) {
  return static_cast<std::uint8_t>(kPcRgb[static_cast<std::size_t>(pc & 15)] >> 8);
}
inline constexpr std::uint8_t BlueOf(int pc) {
  return static_cast<std::uint8_t>(kPcRgb[static_cast<std::size_t>(pc & 15)]);
}

// The SGR parameter (without ESC [ and m) that selects PC colour pc as foreground or background.
// On eight colours the bright half shows as its dark half; the writer adds bold for it.
std::string ColourParameter(int pc, bool background, ColourMode colours);

}  // namespace console::terminal

#pragma once
// Cursor movement and background colour taking 16-bit integers, as the screens of dataentry
// compute them (the low 8 bits go on to the console unchanged), and a text written in a colour
// at a place, as the pop-ups draw their fixed texts.
#include <cstdint>
#include <string_view>

#include "console/Console.h"

namespace dataentry {

inline void MoveCursor(std::int16_t x, std::int16_t y) {
  console::GotoXY(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
}

inline void SetBackground(std::int16_t colour) {
  console::TextBackground(static_cast<std::uint8_t>(colour));
}

inline void WriteAt(std::int16_t x, std::int16_t y, std::uint8_t colour, std::string_view text) {
  MoveCursor(x, y);
  console::TextColor(colour);
  console::WriteText(text);
}

}  // namespace dataentry

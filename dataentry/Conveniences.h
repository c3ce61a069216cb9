#pragma once
// Cursor movement and background colour taking 16-bit integers, as the screens of dataentry
// compute them; the low 8 bits go on to the console unchanged.
#include <cstdint>

#include "console/Console.h"

namespace dataentry {

inline void MoveCursor(std::int16_t x, std::int16_t y) {
  console::GotoXY(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
}

inline void SetBackground(std::int16_t colour) {
  console::TextBackground(static_cast<std::uint8_t>(colour));
}

}  // namespace dataentry

#pragma once
// A frame: screen memory's cells as the console held them at one moment, and the cursor in
// whole-screen coordinates. The console hands the front end the frame to show; the terminal's
// display keeps the one it drew, to send only what changed.
#include <array>
#include <cstdint>

#include "console/ScreenMemory.h"

namespace console {

struct Frame {
  std::array<std::uint8_t, kScreenBytes> cells{};
  int cursorColumn = 1;
  int cursorRow = 1;
};

}  // namespace console

#pragma once
// The terminal window's size as the terminal reports it: the tty measures it, the display is
// handed it.

namespace console::terminal {

// The window's size in cells and pixels (pixels 0 when the terminal does not say).
struct WindowSize {
  int columns = 0, rows = 0;
  int widthPx = 0, heightPx = 0;
};

}  // namespace console::terminal

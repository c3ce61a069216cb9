#pragma once
// A graphics screen in the terminal: the kitty graphics protocol where the terminal has it, else
// sixel, else a picture of character cells.
#include <string>
#include <string_view>

#include "console/FrontEnd.h"
#include "console/terminal/pictures/Display.h"

namespace console::terminal::pictures {

// The bytes that draw the whole picture on a display of this kind, the rest of the window in
// the picture's background.
std::string RenderPicture(const Picture& picture, const DisplayInfo& display);

// Removes every kitty image from the display, with no answer.
inline constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace console::terminal::pictures

#pragma once
// A graphics screen in the terminal: the kitty graphics protocol where the terminal has it, else
// sixel, else a picture of character cells.
#include <string>

#include "console/Picture.h"
#include "console/terminal/DisplayInfo.h"
#include "console/terminal/PictureRenderer.h"
#include "console/terminal/pictures/Fit.h"

namespace console::terminal::pictures {

// The display's size in cells (width x height) that the picture needs to be legible: the texts'
// rows and columns where they are shown as text. Pixels show the picture only at a whole scale,
// once at least; in a window too small for that the texts are shown as text.
Size NeededCells(const Picture& picture, const DisplayInfo& display);

// The bytes that draw the whole picture on a display of this kind, the rest of the window in
// the picture's background; on a display too small for it, the size notice instead, the
// picture following once the display is large enough.
std::string RenderPicture(const Picture& picture, const DisplayInfo& display);

// The bytes that take a picture RenderPicture drew off the terminal: kitty images stay above the
// text until deleted.
std::string TakePictureOff(const DisplayInfo& display);

// The two, as the terminal front end is handed them.
inline constexpr PictureRenderer kRenderer = {&RenderPicture, &TakePictureOff};

}  // namespace console::terminal::pictures

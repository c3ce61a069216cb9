#pragma once
// What draws a picture on a display of a kind and takes it off again: setup's pictures, which
// only setup links and hands the front end, so that the front end knows no kind of picture.
#include <string>

#include "console/Picture.h"
#include "console/terminal/DisplayInfo.h"

namespace console::terminal {

struct PictureRenderer {
  // The bytes that draw the whole picture, the rest of the window in its background.
  std::string (*draw)(const Picture& picture, const DisplayInfo& display) = nullptr;
  // The bytes that take a drawn picture off the terminal before the text screen is drawn again
  // (a kind that stays above the text until deleted), or none.
  std::string (*takeOff)(const DisplayInfo& display) = nullptr;
};

}  // namespace console::terminal

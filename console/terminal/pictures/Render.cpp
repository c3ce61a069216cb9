#include "console/terminal/pictures/Render.h"

#include "console/terminal/Colours.h"
#include "console/terminal/pictures/CellPicture.h"
#include "console/terminal/pictures/Fit.h"
#include "console/terminal/pictures/Kitty.h"
#include "console/terminal/pictures/Sixel.h"

namespace console::terminal::pictures {
namespace {

// The window outside the picture shows the picture's background, as the whole screen would.
std::string ClearInBackground(const Picture& picture, const DisplayInfo& display) {
  std::string out = "\x1b[0m";
  if (display.colours != ColourMode::kMonochrome)
    out += "\x1b[" + ColourParameter(picture.colours[0], true, display.colours) + "m";
  return out + "\x1b[2J\x1b[H";
}

}  // namespace

std::string RenderPicture(const Picture& picture, const DisplayInfo& display) {
  const IndexedImage image = picture.Image();
  std::string out = ClearInBackground(picture, display);
  if (display.kittyGraphics) return out + EncodeKitty(image, picture.colours, display);
  if (display.sixel) return out + EncodeSixelPicture(image, picture.colours, display);
  return out + EncodeCellPicture(image, picture.colours, picture.texts, display);
}

}  // namespace console::terminal::pictures

#include "console/terminal/pictures/Render.h"

#include "console/terminal/pictures/CellPicture.h"
#include "console/terminal/pictures/Kitty.h"
#include "console/terminal/pictures/Sixel.h"

namespace console::terminal::pictures {

std::string RenderPicture(const Picture& picture, const DisplayInfo& display) {
  const IndexedImage image = picture.Image();
  if (display.kittyGraphics) return EncodeKitty(image, picture.colours, display);
  if (display.sixel) return EncodeSixelPicture(image, picture.colours, display);
  return EncodeCellPicture(image, picture.colours, picture.texts, display);
}

}  // namespace console::terminal::pictures

/*
 * Builds the front end's picture by copying the framebuffer's pixels and adding the logged texts
 * and a palette chosen by colour count.
 */
#include "graphics/Picture.h"

#include "graphics/Framebuffer.h"
#include "graphics/Interface.h"

namespace graphics {

Palette PictureColours() {
  Palette p{};
  for (int k = 0; k < 16; ++k) p[k] = static_cast<std::uint8_t>(k);
  if (ColourCount() == 2) {
    p.fill(15);
  } else if (ColourCount() == 4) {
    p.fill(15);
    p[1] = 11;
    p[2] = 13;
  }
  // Comes last because the fills above also overwrite entry 0, which must show the background.
  p[0] = static_cast<std::uint8_t>(BackColor());
  return p;
}

console::Picture CurrentPicture() {
  const IndexedImage image = FramebufferImage();
  console::Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.assign(image.pixels.begin(), image.pixels.end());
  picture.colours = PictureColours();
  picture.texts = DrawnTexts();
  return picture;
}

}  // namespace graphics

#include "graphics/Picture.h"

#include "graphics/CellPicture.h"
#include "graphics/Framebuffer.h"
#include "graphics/Interface.h"
#include "graphics/Kitty.h"
#include "graphics/Sixel.h"

namespace graphics {

const std::array<Rgb, 16> kColourRgb = {{{0x00, 0x00, 0x00},
                                         {0x00, 0x00, 0xAA},
                                         {0x00, 0xAA, 0x00},
                                         {0x00, 0xAA, 0xAA},
                                         {0xAA, 0x00, 0x00},
                                         {0xAA, 0x00, 0xAA},
                                         {0xAA, 0x55, 0x00},
                                         {0xAA, 0xAA, 0xAA},
                                         {0x55, 0x55, 0x55},
                                         {0x55, 0x55, 0xFF},
                                         {0x55, 0xFF, 0x55},
                                         {0x55, 0xFF, 0xFF},
                                         {0xFF, 0x55, 0x55},
                                         {0xFF, 0x55, 0xFF},
                                         {0xFF, 0xFF, 0x55},
                                         {0xFF, 0xFF, 0xFF}}};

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
  p[0] = static_cast<std::uint8_t>(BackColor());
  return p;
}

std::string RenderPicture(const console::DisplayInfo& display) {
  IndexedImage image = FramebufferImage();
  Palette colours = PictureColours();
  if (display.kittyGraphics) return EncodeKitty(image, colours, display);
  if (display.sixel) return EncodeSixelPicture(image, colours, display);
  return EncodeCellPicture(image, colours, DrawnTexts(), display);
}

namespace {
class FramebufferPicture : public console::PictureSource {
 public:
  std::string Render(const console::DisplayInfo& display) override {
    return RenderPicture(display);
  }
};
}  // namespace

console::PictureSource& ThePicture() {
  static FramebufferPicture picture;
  return picture;
}

}  // namespace graphics

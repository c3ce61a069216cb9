/*
 * Shows a picture through kitty escape sequences. EncodeKitty fits the picture to the window and
 * works out the cells it covers; EncodeKittyImage makes the pixels a PNG or compressed RGB, turns
 * that into base64 and cuts it into chunks. A failed encoding returns nothing before any output is
 * built, so the caller can draw another way.
 */
#include "console/terminal/pictures/Kitty.h"

#include "console/terminal/Colours.h"
#include "console/terminal/Controls.h"
#include "console/terminal/pictures/Compress.h"
#include "console/terminal/pictures/Fit.h"
#include "console/terminal/pictures/PalettePng.h"

namespace console::terminal::pictures {

std::string RgbBytes(const IndexedImage& image, const Palette& colours) {
  std::string rgb(image.pixels.size() * 3, '\0');
  std::size_t at = 0;
  for (std::uint8_t index : image.pixels) {
    // The mask keeps the index within the sixteen colours.
    const int c = colours[index & 15];
    rgb[at++] = static_cast<char>(RedOf(c));
    rgb[at++] = static_cast<char>(GreenOf(c));
    rgb[at++] = static_cast<char>(BlueOf(c));
  }
  return rgb;
}

std::optional<std::string> EncodeKittyImage(const IndexedImage& image, const Palette& colours,
                                            int columns, int rows, KittyPixels pixels) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  std::optional<std::string> payload;
  if (pixels == KittyPixels::kPng) {
    payload = PalettePng(image, colours);
  } else {
    const std::string rgb = RgbBytes(image, colours);
    payload =
        ZlibCompress(std::span(reinterpret_cast<const std::uint8_t*>(rgb.data()), rgb.size()));
  }
  if (!payload) return std::nullopt;
  const std::string data = Base64(*payload);
  const std::string format = pixels == KittyPixels::kPng ? "f=100," : "f=24,o=z,";
  std::string out(kKittyDeleteAll);
  out += kCursorHome;
  // 10000 characters go as 4096, 4096 and 1808, marked m=1, m=1 and m=0. The chunk size is a
  // multiple of 4, so no base64 group is split.
  for (std::size_t at = 0; at < data.size() || at == 0; at += kKittyChunk) {
    bool more = at + kKittyChunk < data.size();
    out += "\x1b_G";
    // Format, size and placement belong to the first chunk only; later ones just continue the
    // data.
    if (at == 0) {
      out += "a=T," + format + "i=1,q=2,C=1,s=" + std::to_string(image.width) +
             ",v=" + std::to_string(image.height) + ",c=" + std::to_string(columns) +
             ",r=" + std::to_string(rows) + ",";
    }
    if (at != 0) out += "q=2,";
    out += more ? "m=1;" : "m=0;";
    out += data.substr(at, kKittyChunk);
    out += kStringTerminator;
  }
  return out;
}

std::optional<std::string> EncodeKitty(const IndexedImage& image, const Palette& colours,
                                       const DisplayInfo& display, const Crop* drawn) {
  std::vector<std::uint8_t> storage;
  // The last row may be used too: C=1 keeps the cursor still, so the image does not scroll the
  // screen.
  const IndexedImage shown = PictureForWindow(image, display, false, storage, drawn);
  // Whole cells of the picture's own size: the terminal shows it pixel for pixel.
  return EncodeKittyImage(shown, colours, std::max(shown.width / CellWidthPx(display), 1),
                          std::max(shown.height / CellHeightPx(display), 1),
                          display.kittyPng ? KittyPixels::kPng : KittyPixels::kZlibRgb);
}

}  // namespace console::terminal::pictures

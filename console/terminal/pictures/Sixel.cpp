/*
 * Writes a picture as one sixel sequence: its size and palette, then its pixels in bands of up to
 * six rows. Within a band, each colour present gets its own line of characters, laid over the
 * previous ones from the same left edge. EncodeSixelPicture fits the image to the window and homes
 * the cursor first, because the image starts there.
 */
#include "console/terminal/pictures/Sixel.h"

#include <vector>

#include "console/terminal/Colours.h"
#include "console/terminal/Controls.h"
#include "console/terminal/pictures/Fit.h"

namespace console::terminal::pictures {
namespace {

// A run of one sixel character.
void PutRun(std::string& out, char c, int count) {
  // "!3x" is no shorter than "xxx"; a count saves space only from four on.
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

// Rounds to the nearest percent: 170 gives 17127 / 255 = 67, where plain division would give 66.
int Percent(std::uint8_t v) {
  return (v * 100 + 127) / 255;
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image, const Palette& colours) {
  // P2 = 1: pixels that no colour sets keep the background; every pixel is set below anyway.
  std::string out = "\x1bP0;1;0q";
  out += "\"1;1;";
  out += std::to_string(image.width);
  out += ';';
  out += std::to_string(image.height);
  for (int k = 0; k < 16; ++k) {
    const int c = colours[k];
    // Appended piece by piece: g++ 12 at -O3 warns falsely on chains of temporaries.
    out += '#';
    out += std::to_string(k);
    out += ";2;";
    out += std::to_string(Percent(RedOf(c)));
    out += ';';
    out += std::to_string(Percent(GreenOf(c)));
    out += ';';
    out += std::to_string(Percent(BlueOf(c)));
  }
  std::vector<char> line(static_cast<std::size_t>(image.width));
  for (int top = 0; top < image.height; top += 6) {
    // The last band may be shorter: a height of 20 gives bands of 6, 6, 6 and 2 rows.
    int rows = std::min(6, image.height - top);
    bool present[16] = {};
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < image.width; ++x) present[image.At(x, top + r) & 15] = true;
    bool firstColour = true;
    for (int k = 0; k < 16; ++k) {
      if (!present[k]) continue;
      int end = 0;  // after the last column with a pixel of this colour
      for (int x = 0; x < image.width; ++x) {
        int bits = 0;
        // The top row is bit 0: pixels in rows 0 and 2 give 5, sent as character 68, 'D'.
        for (int r = 0; r < rows; ++r)
          if ((image.At(x, top + r) & 15) == k) bits |= 1 << r;
        line[static_cast<std::size_t>(x)] = static_cast<char>(63 + bits);
        if (bits != 0) end = x + 1;
      }
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      out += std::to_string(k);
      // Stopping at end drops the trailing blanks, which would set no pixels.
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end &&
               line[static_cast<std::size_t>(x + run)] == line[static_cast<std::size_t>(x)])
          ++run;
        PutRun(out, line[static_cast<std::size_t>(x)], run);
        x += run;
      }
    }
    // '-' starts the next band, while '$' above only returns to the left edge of the current one.
    if (top + 6 < image.height) out += '-';
  }
  out += kStringTerminator;
  return out;
}

std::string EncodeSixelPicture(const IndexedImage& image, const Palette& colours,
                               const DisplayInfo& display, const Crop* drawn) {
  std::vector<std::uint8_t> storage;
  return kCursorHome + EncodeSixel(PictureForWindow(image, display, true, storage, drawn), colours);
}

}  // namespace console::terminal::pictures

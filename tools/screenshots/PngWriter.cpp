/*
 * Writes a picture of colour numbers through libpng as an 8-bit palette PNG: header and palette
 * first, then the rows from top to bottom, with libpng errors along the way leading to one cleanup
 * branch that returns false.
 */
#include "tools/screenshots/PngWriter.h"

#include <png.h>

#include <cstdio>

#include "console/terminal/Colours.h"

namespace screenshots {

// pixels must hold at least width * height entries, row after row without padding: in a 640-wide
// picture, x = 3, y = 2 is entry 1283.
bool WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& pixels) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a failure by jumping back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int k = 0; k < 16; ++k)
    palette[k] = {console::terminal::RedOf(k), console::terminal::GreenOf(k),
                  console::terminal::BlueOf(k)};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    // The mask keeps the index inside the 16-entry palette; 17 becomes 1.
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y) * width + x] & 15;
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show up only here.
  return std::fclose(file) == 0;
}

}  // namespace screenshots

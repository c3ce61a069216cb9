/*
 * Writes indexed images as palette PNGs through the screenshot tool's writer and reads them back
 * with libpng. ReadPng accepts just 8-bit palette files, whose bytes are the colour indices
 * themselves, and gives nothing for a file it cannot open or decode.
 */
#include "tests/support/Png.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/screenshots/PngWriter.h"

namespace testsupport {

bool WritePng(const std::string& path, const graphics::IndexedImage& image, int scale) {
  const int w = image.width * scale, h = image.height * scale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division repeats the source pixel: at scale 3, columns 0 to 2 all read x = 0.
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
             static_cast<std::size_t>(x)] = image.At(x / scale, y / scale);
    }
  }
  return screenshots::WritePalettePng(path, w, h, pixels);
}

std::optional<PngImage> ReadPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngImage result;
  // libpng reports errors by jumping back here, so this must be set before the first read; both
  // the reader and the file are released on that path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return std::nullopt;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return std::nullopt;
  }
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  // The palette belongs to libpng's info structure, so it is copied before that is destroyed.
  for (int k = 0; k < count; ++k)
    result.palette.push_back((palette[k].red << 16) | (palette[k].green << 8) | palette[k].blue);
  result.indices.resize(static_cast<std::size_t>(result.width) * result.height);
  // Rows are read straight into the result, which works because a pixel is exactly one byte.
  for (int y = 0; y < result.height; ++y)
    png_read_row(png, result.indices.data() + static_cast<std::size_t>(y) * result.width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return result;
}

}  // namespace testsupport

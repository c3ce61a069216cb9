#include "console/terminal/pictures/PalettePng.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <vector>

#include "console/terminal/Colours.h"

namespace console::terminal::pictures {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The image and its PNG palette: each PC colour it shows, once, in the order first met.
struct Plan {
  const IndexedImage& image;
  const Palette& colours;
  std::array<int, 16> entryOf;
  std::vector<png_color> palette;
};

// Everything libpng does, in a function of its own: a failure jumps from inside it back to the
// caller's setjmp, which holds no variable that changes after it.
void Write(png_structp png, png_infop info, const Plan& plan) {
  const IndexedImage& image = plan.image;
  const std::size_t colours = plan.palette.size();
  const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : 4;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plan.palette.data(), static_cast<int>(colours));
  // A few flat colours: long runs of one byte, which filters only break up; zlib's best level
  // costs a millisecond more than its default for the question's screen (bench_pictures).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_set_packing(png);  // rows are given one byte a pixel
  std::vector<png_byte> row(static_cast<std::size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int pc = plan.colours[image.At(x, y) & 15] & 15;
      row[static_cast<std::size_t>(x)] =
          static_cast<png_byte>(plan.entryOf[static_cast<std::size_t>(pc)]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
}

}  // namespace

std::optional<std::string> PalettePng(const IndexedImage& image, const Palette& colours) {
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  Plan plan{image, colours, {}, {}};
  plan.entryOf.fill(-1);
  for (std::uint8_t index : image.pixels) {
    const int pc = colours[index & 15] & 15;
    if (plan.entryOf[static_cast<std::size_t>(pc)] >= 0) continue;
    plan.entryOf[static_cast<std::size_t>(pc)] = static_cast<int>(plan.palette.size());
    plan.palette.push_back({RedOf(pc), GreenOf(pc), BlueOf(pc)});
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::nullopt;
  }
  // libpng reports a failure by jumping back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &out, &Append, &NoFlush);
  Write(png, info, plan);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace console::terminal::pictures

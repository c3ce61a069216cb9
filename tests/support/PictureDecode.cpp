/*
 * Turns the byte strings of picture encoders back into RGB pixels, so that tests can compare
 * images instead of encodings. Kitty output is cut into commands, whose payloads are joined,
 * decoded from base64, and then either inflated or read as a PNG file. Sixel and PNG data go to
 * their libraries, and the palette entries behind the pixels are looked up on the way. Malformed
 * input is mostly reported through non-fatal gtest expectations.
 */
#include "tests/support/PictureDecode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sixel/sixel.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace testsupport {

console::Palette Identity() {
  console::Palette p{};
  for (int k = 0; k < 16; ++k) p[k] = static_cast<std::uint8_t>(k);
  return p;
}

// Each character adds six bits at the low end of `bits`, and a byte leaves as soon as eight are
// waiting. With "QUI=", 16 and then 20 give 12 bits, so 1044 >> 4 yields 65 ('A') and 4 bits stay;
// 8 brings them to 10, which yields 66 ('B'), and "=" ends the loop.
std::string FromBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  std::uint32_t bits = 0;
  int have = 0;
  for (char c : text) {
    if (c == '=') break;
    int v = value(c);
    EXPECT_GE(v, 0) << "not base64: " << int(c);
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      // Bits already given out stay above the waiting ones, so the mask is needed to keep them out
      // of this byte.
      out += static_cast<char>((bits >> have) & 0xFF);
    }
  }
  return out;
}

std::string Inflate(const std::string& z, std::size_t expected) {
  // The 16 spare bytes let a stream slightly longer than expected still inflate, so the caller
  // sees its real size rather than a zlib buffer error.
  std::string out(expected + 16, '\0');
  uLongf length = static_cast<uLongf>(out.size());
  int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                          reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(length);
  return out;
}

// A command runs from ESC _ G to ESC \, with its control pairs before the first ";" and the
// payload after it. For example, "a=T,s=2;AAAA" gives keys a and s with the values "T" and "2",
// and the payload "AAAA".
std::vector<KittyCommand> KittyCommands(const std::string& bytes, std::string& between) {
  std::vector<KittyCommand> commands;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t start = bytes.find("\x1b_G", at);
    between += bytes.substr(at, start == std::string::npos ? std::string::npos : start - at);
    if (start == std::string::npos) break;
    std::size_t end = bytes.find("\x1b\\", start);
    EXPECT_NE(end, std::string::npos);
    std::string body = bytes.substr(start + 3, end - start - 3);
    KittyCommand c;
    std::size_t semi = body.find(';');
    std::string control = body.substr(0, semi);
    if (semi != std::string::npos) c.payload = body.substr(semi + 1);
    for (std::size_t k = 0; k < control.size();) {
      std::size_t comma = control.find(',', k);
      // For the last pair `comma` is npos, and the huge count makes substr take all that remains.
      std::string pair = control.substr(k, comma - k);
      std::size_t eq = pair.find('=');
      c.keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      if (comma == std::string::npos) break;
      k = comma + 1;
    }
    commands.push_back(c);
    at = end + 2;
  }
  return commands;
}

RgbImage DecodeSixel(const std::string& bytes) {
  RgbImage image;
  const std::size_t start = bytes.find("\x1bP");
  const std::size_t end = bytes.find("\x1b\\", start);
  EXPECT_NE(end, std::string::npos) << "a sixel sequence";
  if (end == std::string::npos) return image;
  std::string sixel = bytes.substr(start, end + 2 - start);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                        static_cast<int>(sixel.size()), &pixels, &image.width,
                                        &image.height, &palette, &colours, nullptr);
  EXPECT_TRUE(SIXEL_SUCCEEDED(status));
  if (!SIXEL_SUCCEEDED(status)) return image;
  for (int k = 0; k < image.width * image.height; ++k) {
    int i = pixels[k];
    // A pixel is an index into a palette of three bytes an entry, so index 2 reads bytes 6, 7 and
    // 8.
    image.rgb.push_back((palette[3 * i] << 16) | (palette[3 * i + 1] << 8) | palette[3 * i + 2]);
  }
  std::free(pixels);
  std::free(palette);
  return image;
}

namespace {

// libpng calls this for its input. It shortens the caller's view as it copies, which is how
// DecodePng can tell whether bytes are left over. png_error does not return.
void ReadFrom(png_structp png, png_bytep data, png_size_t length) {
  auto* rest = static_cast<std::string_view*>(png_get_io_ptr(png));
  if (rest->size() < length) png_error(png, "the file ends early");
  std::copy_n(rest->data(), length, data);
  rest->remove_prefix(length);
}

// The rows as RGB, each pixel's palette entry looked up; libpng jumps out of here on a fault.
void ReadRows(png_structp png, png_infop info, PngFile& file) {
  png_read_info(png, info);
  // The type and depth are taken before png_read_update_info, which changes `info` to describe the
  // converted rows instead of the file.
  file.colourType = png_get_color_type(png, info);
  file.bitDepth = png_get_bit_depth(png, info);
  png_set_packing(png);  // a byte a pixel whatever the depth
  // Together these conversions bring palette, grey, 16-bit and alpha images to three 8-bit
  // channels a pixel, the layout that the 3 * x below relies on.
  png_set_palette_to_rgb(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  png_colorp palette = nullptr;
  // Without a palette in the file, paletteEntries keeps its 0.
  png_get_PLTE(png, info, &palette, &file.paletteEntries);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  std::vector<std::uint32_t> rgb;
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < width; ++x) {
      const png_byte* p = &row[static_cast<std::size_t>(3 * x)];
      rgb.push_back(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
  }
  png_read_end(png, nullptr);
  file.image.width = width;
  file.image.height = height;
  file.image.rgb = std::move(rgb);
}

}  // namespace

PngFile DecodePng(const std::string& bytes) {
  PngFile file;
  std::string_view rest = bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a fatal error by jumping back here, so this stands before the reading starts. A
  // fresh PngFile is returned because `file` may be partly filled by then.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "libpng does not read the file";
    return PngFile{};
  }
  png_set_read_fn(png, &rest, &ReadFrom);
  ReadRows(png, info, file);
  png_destroy_read_struct(&png, &info, nullptr);
  EXPECT_TRUE(rest.empty()) << rest.size() << " bytes after the PNG file's end";
  return file;
}

RgbImage DecodeKitty(const std::string& bytes) {
  RgbImage image;
  std::string between, data;
  bool png = false;
  for (const KittyCommand& c : KittyCommands(bytes, between)) {
    if (c.keys.count("a") != 0 && c.keys.at("a") == "T") {
      image.width = std::atoi(c.keys.at("s").c_str());
      image.height = std::atoi(c.keys.at("v").c_str());
      png = c.keys.count("f") != 0 && c.keys.at("f") == "100";
    }
    // Payloads count only once a command with a=T has given a size; later chunks need not repeat
    // it. They are joined before decoding, as the base64 text is treated as one stream.
    if (image.width > 0) data += c.payload;
  }
  if (png) {
    const PngFile file = DecodePng(FromBase64(data));
    EXPECT_EQ(file.image.width, image.width) << "the PNG's width against s=";
    EXPECT_EQ(file.image.height, image.height) << "the PNG's height against v=";
    return file.image;
  }
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 3;
  const std::string rgb = Inflate(FromBase64(data), size);
  EXPECT_EQ(rgb.size(), size);
  // The bound stops before an incomplete last pixel, so a size mismatch already reported above
  // cannot lead to a read past the end.
  for (std::size_t k = 0; k + 2 < rgb.size(); k += 3)
    image.rgb.push_back((static_cast<std::uint8_t>(rgb[k]) << 16) |
                        (static_cast<std::uint8_t>(rgb[k + 1]) << 8) |
                        static_cast<std::uint8_t>(rgb[k + 2]));
  return image;
}

// Compares channel by channel, so a difference in one cannot carry into the next. Blue values of
// 170 and 172 are near, 170 and 173 are not.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 255), y = static_cast<int>((b >> shift) & 255);
    if (std::abs(x - y) > 2) return false;
  }
  return true;
}

}  // namespace testsupport

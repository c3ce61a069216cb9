/*
 * Turns the sixel and kitty pictures in a program's output back into 0xRRGGBB pixels that a test
 * can compare. On the kitty path, KittyCommands splits the stream, DecodeKitty joins the payloads
 * into one base64 text, FromBase64 makes a zlib stream of it, and Inflate gives three bytes a
 * pixel. The sixel path leaves the decoding to libsixel and looks each pixel's index up in the
 * palette it returns. Checks inside the helpers use EXPECT, which records a failure and lets the
 * helper go on.
 */
#include "tests/support/PictureDecode.h"

#include <gtest/gtest.h>
#include <sixel/sixel.h>
#include <zlib.h>

#include <cstdlib>

namespace testsupport {

console::Palette Identity() {
  console::Palette p{};
  for (int k = 0; k < 16; ++k) p[k] = static_cast<std::uint8_t>(k);
  return p;
}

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
    // Each character adds six bits at the bottom, and a byte is taken from the top as soon as
    // eight are held. "TW" gives 19 * 64 + 22 = 1238 with have = 12; shifted right by 4 that is
    // 77, 'M', and four bits stay for the next byte. Bits already used are masked off.
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      out += static_cast<char>((bits >> have) & 0xFF);
    }
  }
  return out;
}

std::string Inflate(const std::string& z, std::size_t expected) {
  // The 16 spare bytes let a slightly longer stream inflate, so the excess shows in the result's
  // size instead of as a full buffer.
  std::string out(expected + 16, '\0');
  uLongf length = static_cast<uLongf>(out.size());
  int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                          reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(length);
  return out;
}

std::vector<KittyCommand> KittyCommands(const std::string& bytes, std::string& between) {
  std::vector<KittyCommand> commands;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t start = bytes.find("\x1b_G", at);
    // Takes the bytes before the next command, or all the rest when no command follows.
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
      // After the last pair there is no comma; the length is then larger than what remains, and
      // substr stops at the end of the string.
      std::size_t comma = control.find(',', k);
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
  // A pixel is a one-byte index and a palette entry is three bytes, so index 2 reads bytes 6, 7
  // and 8.
  for (int k = 0; k < image.width * image.height; ++k) {
    int i = pixels[k];
    image.rgb.push_back((palette[3 * i] << 16) | (palette[3 * i + 1] << 8) | palette[3 * i + 2]);
  }
  // With no allocator passed, libsixel takes both buffers from malloc, and the caller has to free
  // them.
  std::free(pixels);
  std::free(palette);
  return image;
}

RgbImage DecodeKitty(const std::string& bytes) {
  RgbImage image;
  std::string between, data;
  for (const KittyCommand& c : KittyCommands(bytes, between)) {
    if (c.keys.count("a") != 0 && c.keys.at("a") == "T") {
      image.width = std::atoi(c.keys.at("s").c_str());
      image.height = std::atoi(c.keys.at("v").c_str());
    }
    // Later chunks carry no size of their own; the width kept from the first one lets their
    // payloads join, while commands before it are left out.
    if (image.width > 0) data += c.payload;
  }
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 3;
  const std::string rgb = Inflate(FromBase64(data), size);
  EXPECT_EQ(rgb.size(), size);
  // The casts to unsigned bytes matter where char is signed: 0xFF would otherwise become -1 and
  // set the bits of the other channels.
  for (std::size_t k = 0; k + 2 < rgb.size(); k += 3)
    image.rgb.push_back((static_cast<std::uint8_t>(rgb[k]) << 16) |
                        (static_cast<std::uint8_t>(rgb[k + 1]) << 8) |
                        static_cast<std::uint8_t>(rgb[k + 2]));
  return image;
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 255), y = static_cast<int>((b >> shift) & 255);
    // One percent is 2.55 steps of 255, so rounding to a percentage moves a channel by at most
    // about 1.3, and rounding back by another 0.5. For example 101 becomes 40%, which reads back
    // as 102.
    if (std::abs(x - y) > 2) return false;
  }
  return true;
}

}  // namespace testsupport

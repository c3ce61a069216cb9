/*
 * Prepares binary data for a terminal escape sequence: one step packs it as a zlib stream, the
 * other spells bytes as base64 text, and neither depends on the other.
 */
#include "console/terminal/pictures/Compress.h"

#include <zlib.h>

namespace console::terminal::pictures {

std::optional<std::string> ZlibCompress(std::span<const std::uint8_t> bytes) {
  // The worst-case size, so the output always has room; compress2 then overwrites length with the
  // size really used.
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  // zlib's default level: the question's screen is 3.7 KB against 11.6 at the fastest, for
  // 0.6 ms more (bench_pictures).
  const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &length, bytes.data(),
                               static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) return std::nullopt;
  out.resize(length);
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Four bytes give (4 + 2) / 3 * 4 = 8 characters. Positions the loop leaves alone keep their '='
  // as the padding.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  std::size_t o = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3, o += 4) {
    // Going through uint8_t stops a byte above 127 from sign-extending over the other digits.
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out[o] = kDigits[(v >> 18) & 63];
    out[o + 1] = kDigits[(v >> 12) & 63];
    if (i + 1 < bytes.size()) out[o + 2] = kDigits[(v >> 6) & 63];
    if (i + 2 < bytes.size()) out[o + 3] = kDigits[v & 63];
  }
  return out;
}

}  // namespace console::terminal::pictures

#pragma once
// The two binary formats of the graphics interface: the device driver image and the stroked font
// image. Both are made at build time (tools/ImageGen.cpp) and registered from memory; nothing is
// read from a file at run time. All numbers are little-endian.
//
// Common header, 24 bytes:
//   offset size
//    0      4   magic: "QGDR" for a driver image, "QGFN" for a font image
//    4      2   format version, kImageVersion
//    6      2   reserved, 0
//    8      4   the whole image's length in bytes, header included
//   12      4   check: CRC-32 (zlib's and PNG's) of the bytes from offset 16 to the end
//   16      8   name, ASCII, padded with NUL bytes ("EGA+VGA", "SMALL")
//
// Driver body, from offset 24:
//   24      1   number of modes n, 1 to kMaxModes
//   25      3   reserved, 0
//   28  n x 8   one entry a mode: adapter number (1), mode number (1), width in pixels (2),
//               height in pixels (2), number of colours (2: 2, 4 or 16)
//
// Font body, from offset 24:
//   24      1   code of the first character
//   25      1   number of characters n, at least 1
//   26      1   ascent: units from the base line up to the top line (the top of the capitals)
//   27      1   descent: units from the base line down to the lowest stroke
//   28      1   size divisor d: at character size s one unit is s / d pixels
//   29      1   reserved, 0
//   30      2   length of the stroke data in bytes
//   32  n x 4   one entry a character: offset of its strokes in the stroke data (2), advance
//               width in units (1), reserved (1)
//   then        the stroke data: commands of three bytes each, op (kEndOfChar, kMove, kDraw),
//               x (signed byte, units right of the character's start), y (signed byte, units
//               above the base line). Every character's commands end with kEndOfChar.
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace graphics::format {

inline constexpr std::array<std::uint8_t, 4> kDriverMagic = {'Q', 'G', 'D', 'R'};
inline constexpr std::array<std::uint8_t, 4> kFontMagic = {'Q', 'G', 'F', 'N'};
inline constexpr std::uint16_t kImageVersion = 1;

inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kCheckedFrom = 16;
inline constexpr std::size_t kNameSize = 8;

inline constexpr std::size_t kDriverModesAt = 28;
inline constexpr std::size_t kModeEntrySize = 8;
inline constexpr int kMaxModes = 16;

inline constexpr std::size_t kFontCharsAt = 32;
inline constexpr std::size_t kCharEntrySize = 4;
inline constexpr std::size_t kStrokeSize = 3;

inline constexpr std::uint8_t kEndOfChar = 0;
inline constexpr std::uint8_t kMove = 1;
inline constexpr std::uint8_t kDraw = 2;

inline constexpr std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline constexpr std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The images' check: zlib's CRC-32 of the bytes.
inline std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The image's name from its header, without the padding.
inline std::string_view ImageName(std::span<const std::uint8_t> image) {
  std::string_view name(reinterpret_cast<const char*>(image.data() + 16), kNameSize);
  return name.substr(0, name.find('\0'));
}

}  // namespace graphics::format

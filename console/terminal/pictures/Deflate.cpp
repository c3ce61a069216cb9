/*
 * Writes a whole zlib stream in one pass: the header, one block of fixed Huffman codes and a
 * checksum of the uncompressed bytes. At each position ZlibCompress tries the caller's distances
 * and takes the longest match, or sends the byte as a literal. Symbol and Match turn that choice
 * into codes, and BitWriter packs them, carrying an unfinished byte from one call to the next. The
 * writer must be flushed before the checksum is appended, since that starts on a byte boundary.
 */
#include "console/terminal/pictures/Deflate.h"

namespace console::terminal::pictures {
namespace {

constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMaxMatch = 258;
constexpr int kMinMatch = 3;

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Bits in the order deflate packs them: least significant first.
  void Bits(std::uint32_t value, int count) {
    // Fewer than 8 bits are left over between calls, so the 64-bit buffer has ample room. A value
    // must have no bits above count, or they would spoil the bits written next.
    buffer_ |= static_cast<std::uint64_t>(value) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code, most significant bit first.
  void Code(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    // Bits sends the lowest bit first, so the code is mirrored beforehand: 0x30 in 8 bits goes out
    // as 0x0C.
    for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1u) << (length - 1 - k);
    Bits(reversed, length);
  }
  void Flush() {
    if (used_ > 0) out_ += static_cast<char>(buffer_ & 0xFF);
    buffer_ = 0;
    used_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t buffer_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of a symbol 0 to 287.
void Symbol(BitWriter& w, int s) {
  if (s < 144)
    w.Code(0x30 + s, 8);
  else if (s < 256)
    w.Code(0x190 + (s - 144), 9);
  else if (s < 280)
    w.Code(s - 256, 7);
  else
    w.Code(0xC0 + (s - 280), 8);
}

void Match(BitWriter& w, int length, int distance) {
  // The search runs down from the largest base, so 258 gets its own symbol, 285, without extra
  // bits. Length 20 stops at base 19: symbol 269, then 1 in two extra bits. Distance 100 stops at
  // base 97: code 13, then 3 in five extra bits.
  int l = 28;
  while (kLengthBase[l] > length) --l;
  Symbol(w, 257 + l);
  w.Bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.Code(static_cast<std::uint32_t>(d), 5);
  w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : bytes) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

}  // namespace

std::string ZlibCompress(std::span<const std::uint8_t> bytes, std::span<const int> distances) {
  std::string out = "\x78\x01";
  BitWriter w(out);
  w.Bits(1, 1);  // the final block
  w.Bits(1, 2);  // fixed Huffman codes
  std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    int bestLength = 0, bestDistance = 0;
    for (int d : distances) {
      if (bestLength == kMaxMatch) break;
      // A match may not reach back before the first byte, nor further than deflate's 32768-byte
      // window.
      if (d < 1 || d > 32768 || static_cast<std::size_t>(d) > i) continue;
      int length = 0;
      // The match may run past position i into its own output, because a decoder copies byte by
      // byte: five equal bytes become one literal and a match of length 4 at distance 1.
      while (length < kMaxMatch && i + length < n && bytes[i + length] == bytes[i + length - d])
        ++length;
      if (length > bestLength) bestLength = length, bestDistance = d;
    }
    if (bestLength >= kMinMatch) {
      Match(w, bestLength, bestDistance);
      i += static_cast<std::size_t>(bestLength);
    } else {
      Symbol(w, bytes[i]);
      ++i;
    }
  }
  Symbol(w, 256);
  w.Flush();
  std::uint32_t adler = Adler32(bytes);
  // The checksum goes out highest byte first, unlike the bits of the block.
  for (int k = 3; k >= 0; --k) out += static_cast<char>((adler >> (8 * k)) & 0xFF);
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  std::size_t o = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3, o += 4) {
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

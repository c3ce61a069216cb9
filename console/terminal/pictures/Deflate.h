#pragma once
// A small zlib stream writer (RFC 1950 around RFC 1951): one block with the fixed Huffman codes
// and matches found only at a few given distances, which is all a picture of long runs and
// repeated rows needs.
#include <cstdint>
#include <span>
#include <string>

namespace console::terminal::pictures {

// The bytes as a zlib stream; `distances` are the match distances tried at every position
// (each 1 to 32768), such as one pixel back and one row back.
std::string ZlibCompress(std::span<const std::uint8_t> bytes, std::span<const int> distances);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace console::terminal::pictures

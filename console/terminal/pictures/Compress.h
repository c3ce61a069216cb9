#pragma once
// The kitty image's payload: the pixels as a zlib stream, sent as base64.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console::terminal::pictures {

// The bytes as a zlib stream (zlib's own compressor); nothing when zlib fails (no memory).
std::optional<std::string> ZlibCompress(std::span<const std::uint8_t> bytes);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace console::terminal::pictures

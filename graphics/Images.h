#pragma once
// The driver and font images that setup registers from memory, made at build time by
// tools/ImageGen.cpp in the formats of ImageFormat.h.
#include <cstdint>
#include <span>

namespace graphics::images {

// Device drivers: AT&T; CGA and MCGA; EGA and VGA; Hercules; IBM 3270.
extern const std::span<const std::uint8_t> kAttDriver;
extern const std::span<const std::uint8_t> kCgaDriver;
extern const std::span<const std::uint8_t> kEgaVgaDriver;
extern const std::span<const std::uint8_t> kHercDriver;
extern const std::span<const std::uint8_t> kPc3270Driver;

// Stroked fonts.
extern const std::span<const std::uint8_t> kGothicFont;
extern const std::span<const std::uint8_t> kSansSerifFont;
extern const std::span<const std::uint8_t> kSmallFont;
extern const std::span<const std::uint8_t> kTriplexFont;

}  // namespace graphics::images

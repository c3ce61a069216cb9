#pragma once
// Palette PNG files for pixel fixtures: the framebuffer's colour indices with the sixteen
// colours as the palette, so the file shows in any image viewer and reads back index for index.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Framebuffer.h"

namespace testsupport {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
};

// Writes the image with colour index k shown as colour number colours[k]; a scale above 1
// repeats each pixel (for looking at small details, never for fixtures).
bool WritePng(const std::string& path, const graphics::IndexedImage& image, int scale = 1);
std::optional<PngImage> ReadPng(const std::string& path);

}  // namespace testsupport

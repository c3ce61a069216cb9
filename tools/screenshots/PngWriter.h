#pragma once
// The README's pictures as palette PNG files: one byte a pixel, the colour number 0..15, with
// the PC's sixteen colours as the palette.
#include <cstdint>
#include <string>
#include <vector>

namespace screenshots {

// False when the file cannot be written whole.
bool WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& pixels);

}  // namespace screenshots

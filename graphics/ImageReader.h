#pragma once
// The image reader: the driver and font images of ImageFormat.h as views to draw from. An image
// is taken only when its magic, version, length, check and inner structure are all sound, so
// that nothing drawn from it can read past its end.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace graphics {

struct DriverMode {
  int adapter;
  int mode;
  int width;
  int height;
  int colours;
};

struct DriverView {
  std::string_view name;
  std::vector<DriverMode> modes;
};

struct FontView {
  std::string_view name;
  int first = 0;
  int count = 0;
  int ascent = 0;
  int descent = 0;
  int divisor = 1;
  std::span<const std::uint8_t> table;    // count entries of 4 bytes
  std::span<const std::uint8_t> strokes;  // commands of 3 bytes

  // Advance width in units of character c; 0 for a character the font lacks.
  int Advance(std::uint8_t c) const;
  // The stroke commands of character c, up to and without its end command; empty when absent.
  std::span<const std::uint8_t> StrokesOf(std::uint8_t c) const;
};

std::optional<DriverView> ReadDriverImage(std::span<const std::uint8_t> image);
std::optional<FontView> ReadFontImage(std::span<const std::uint8_t> image);

}  // namespace graphics

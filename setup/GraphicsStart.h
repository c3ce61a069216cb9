#pragma once
// Graphics start-up: the five driver images and four font images registered from memory, the
// report when one is refused, and the start of graphics with detection of the adapter.
#include <cstdint>
#include <span>
#include <string_view>

namespace setup {

// An image setup registers, with the name its failure report gives.
struct ImageEntry {
  std::string_view name;
  std::span<const std::uint8_t> image;
};

// In registration order.
extern ImageEntry DriverImages[5];
extern ImageEntry FontImages[4];

extern std::int16_t DriverNumber;
extern std::int16_t ModeNumber;

void RegisterDrivers();
void RegisterFonts();
// Writes CR LF, then the name, " : ", the graphics error text and CR LF, and ends the program
// with exit code 1.
[[noreturn]] void RegistrationFailed(std::string_view name);
// Detection, InitGraph with an empty driver path, then the background colour.
void StartGraphics(int background);

}  // namespace setup

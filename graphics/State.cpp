/*
 * Defines the storage that registration, mode changes and drawing share; at start nothing is
 * registered and graphics is inactive.
 */
#include "graphics/State.h"

#include "console/ScreenMemory.h"

namespace graphics::state {

std::span<const std::uint8_t> drivers[kDriverPlaces];
int driverCount = 0;
// Fonts are stored by number from 1, so the extra slot keeps index 10 valid.
std::span<const std::uint8_t> fonts[kFontPlaces + 1];
DriverView driverViews[kDriverPlaces];
FontView fontViews[kFontPlaces + 1];

std::int16_t errorCode = kOk;
bool noAdapter = false;

bool active = false;
int savedVideoMode = console::kColourText;
DriverMode mode{};
std::uint8_t* workBuffer = nullptr;
std::size_t textLogUsed = 0;

int backColour = 0;
int drawColour = 15;
int fontNumber = kBuiltInFont;
int textDirection = 0;
int textSize = 1;

}  // namespace graphics::state

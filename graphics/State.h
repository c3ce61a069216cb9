#pragma once
// The graphics interface's one global state, shared by its files and by nothing outside
// graphics/: what is registered, the error code, the mode in force and the drawing settings.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/ImageReader.h"
#include "graphics/Interface.h"

namespace graphics::state {

inline constexpr int kDriverPlaces = 10;

// Registered images, used by address: drivers in the order registered, fonts by number 1 to 10.
extern std::span<const std::uint8_t> drivers[kDriverPlaces];
extern int driverCount;
extern std::span<const std::uint8_t> fonts[kFontPlaces + 1];
// What each registered image holds, read once when it was registered.
extern DriverView driverViews[kDriverPlaces];
extern FontView fontViews[kFontPlaces + 1];

extern std::int16_t errorCode;
extern bool noAdapter;  // detection finds nothing (PretendNoAdapter)

// The graphics mode while active, and the text mode to go back to.
extern bool active;
extern int savedVideoMode;
extern DriverMode mode;
// The work buffer taken from the arena at InitGraph; the text log fills it.
extern std::uint8_t* workBuffer;
extern std::size_t textLogUsed;

extern int backColour;
extern int drawColour;
extern int fontNumber;
extern int textDirection;
extern int textSize;

// Sets the error code and gives it back.
std::int16_t Fail(std::int16_t code);

// The framebuffer has changed: the display shows it again at its next wait.
void PictureChanged();

// Adds a text drawn in colour index `index` to the text log in the work buffer (DrawnTexts reads
// it), for pictures that show text; a full log takes no more.
void LogText(int x, int y, std::uint8_t index, int width, int capitals, std::string_view text);

}  // namespace graphics::state

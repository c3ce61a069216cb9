#pragma once
// The graphics interface: device driver and stroked font images registered from memory, adapter
// detection, a graphics mode on the framebuffer, stroked text, and the way back to the text
// screen. While graphics is active the terminal shows the framebuffer as a picture.
//
// Plain procedures over the interface's one global state. Every operation that can fail sets the
// interface's error code (0 success, negative an error), which TakeGraphError reads and resets.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/Picture.h"

namespace graphics {

// Error codes.
inline constexpr std::int16_t kOk = 0;
inline constexpr std::int16_t kNotActive = -1;
inline constexpr std::int16_t kNotDetected = -2;
inline constexpr std::int16_t kDriverNotRegistered = -3;
inline constexpr std::int16_t kInvalidDriver = -4;
inline constexpr std::int16_t kNoMemory = -5;
inline constexpr std::int16_t kInvalidMode = -6;
inline constexpr std::int16_t kFontNotRegistered = -7;
inline constexpr std::int16_t kInvalidFontNumber = -8;
inline constexpr std::int16_t kGraphicsError = -11;
inline constexpr std::int16_t kInvalidFont = -13;

// Adapter numbers; 0 asks InitGraph to detect the adapter first. Each adapter's modes are
// numbered from 0 up, the lowest resolution first.
inline constexpr std::int16_t kDetect = 0;
inline constexpr std::int16_t kCga = 1;
inline constexpr std::int16_t kMcga = 2;
inline constexpr std::int16_t kEga = 3;
inline constexpr std::int16_t kEgaMono = 4;
inline constexpr std::int16_t kVga = 5;
inline constexpr std::int16_t kHercules = 6;
inline constexpr std::int16_t kAtt = 7;
inline constexpr std::int16_t kIbm3270 = 8;

// Font numbers: 0 the built-in font, 1 to 4 kept for the stroked fonts of these names, 5 to 10
// for any other.
inline constexpr int kBuiltInFont = 0;
inline constexpr int kTriplexFont = 1;
inline constexpr int kSmallFont = 2;
inline constexpr int kSansSerifFont = 3;
inline constexpr int kGothicFont = 4;
inline constexpr int kFontPlaces = 10;

// The work buffer InitGraph takes from the arena.
inline constexpr std::size_t kWorkBufferSize = 4096;

// The interface's start-up: nothing registered, graphics not active, error code 0. Shows nothing.
void MakeGraphicsReady();

// Registers a driver image: its number (0 or more), or -4 for an image that is not a valid driver
// and -11 while graphics is active (or when every driver place is taken). The image must stay
// in memory; it is used by address.
std::int16_t RegisterDriverImage(std::span<const std::uint8_t> image);
// Registers a font image: its font number (1 to 10), or -13 for an image that is not a valid
// font and -11 when all places for it are taken by other fonts.
std::int16_t RegisterFontImage(std::span<const std::uint8_t> image);

// Finds the adapter: driver becomes its number and mode the mode chosen for it; with no
// supported adapter, driver becomes -2 and so does the error code.
void DetectAdapter(std::int16_t& driver, std::int16_t& mode);
// Starts the graphics mode with the registered driver that serves the adapter: a blank screen,
// text justified left and top, the whole screen the drawing area. On failure graphics stays
// inactive and driver and the error code hold the error. No file is read, whatever the path.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);

std::int16_t TakeGraphError();
std::string GraphErrorText(std::int16_t code);

// Drawing. Each of these, called while graphics is not active, writes "BGI Error: Graphics not
// initialized (use InitGraph)" and CR LF on the text screen and ends the program with exit code 1.
void SetBackColor(int colour);
void SetDrawColor(int colour);
void SetTextFont(int font, int direction, int size);
void DrawTextAt(int x, int y, std::string_view text);

// Back to the text mode in force before InitGraph, the interface's memory given back. Does
// nothing while graphics is not active.
void LeaveGraphics();

// Read-back for the pictures and for tests.
bool GraphicsActive();
int ColourCount();
int BackColor();
int MaxX();
int MaxY();
// The pixel width of text in the current font and size.
int CurrentTextWidth(std::string_view text);

// A text drawn since graphics started, kept in the work buffer for pictures that show text.
using DrawnText = console::PictureText;
std::vector<DrawnText> DrawnTexts();

// For tests: a machine on which detection finds no supported adapter.
void PretendNoAdapter(bool none);

}  // namespace graphics

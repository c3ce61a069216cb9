#pragma once
// The graphics screen's memory: one byte a pixel, row after row from the top, each the colour
// index of that pixel (0 is the background). Its size is the graphics mode's; the largest mode
// any driver offers fits.
#include <cstdint>

#include "console/Picture.h"

namespace graphics {

inline constexpr int kMaxWidth = 720;
inline constexpr int kMaxHeight = 480;

// The framebuffer as an image of colour indices.
using IndexedImage = console::IndexedImage;

// Gives the framebuffer this size and clears it to the background.
void ResetFramebuffer(int width, int height);
int FramebufferWidth();
int FramebufferHeight();
IndexedImage FramebufferImage();

// Sets one pixel; outside the screen nothing happens.
void PutPixel(int x, int y, std::uint8_t index);
std::uint8_t GetPixel(int x, int y);
// A straight line of one-pixel width, both ends included.
void DrawLine(int x0, int y0, int x1, int y1, std::uint8_t index);

}  // namespace graphics

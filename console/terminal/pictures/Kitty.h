#pragma once
// The kitty graphics protocol: the framebuffer as 24-bit RGB, zlib-compressed, sent in base64
// chunks and placed at the top-left corner, scaled by the terminal to fit the window.
#include <string>

#include "console/FrontEnd.h"
#include "console/terminal/pictures/Display.h"

namespace console::terminal::pictures {

inline constexpr std::size_t kKittyChunk = 4096;

// The image's pixels as RGB bytes, three a pixel.
std::string RgbBytes(const IndexedImage& image, const Palette& colours);

// The whole kitty sequence: any earlier image deleted, then the new one transmitted and shown
// over the columns x rows that fit the window, with every answer from the terminal suppressed.
std::string EncodeKitty(const IndexedImage& image, const Palette& colours,
                        const DisplayInfo& display);

}  // namespace console::terminal::pictures

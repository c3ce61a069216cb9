#pragma once
// The kitty graphics protocol: the picture as a palette PNG where the terminal takes PNG, else as
// 24-bit RGB, zlib-compressed; sent in base64 chunks and placed at the top-left corner.
#include <optional>
#include <string>
#include <string_view>

#include "console/Picture.h"
#include "console/terminal/DisplayInfo.h"
#include "console/terminal/pictures/Fit.h"

namespace console::terminal::pictures {

inline constexpr std::size_t kKittyChunk = 4096;

// Removes every kitty image from the display, with no answer.
inline constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The image's pixels as RGB bytes, three a pixel.
std::string RgbBytes(const IndexedImage& image, const Palette& colours);

// How the pixels go: a palette PNG (f=100), or RGB in a zlib stream (f=24, o=z).
enum class KittyPixels { kPng, kZlibRgb };

// The whole kitty sequence for an image as it is: any earlier image deleted, then this one
// transmitted and shown over columns x rows cells at the top-left corner, with every answer
// from the terminal suppressed. Nothing when the pixels cannot be encoded (no memory, no
// pixels): an image without data would show nothing at all.
std::optional<std::string> EncodeKittyImage(const IndexedImage& image, const Palette& colours,
                                            int columns, int rows, KittyPixels pixels);

// The image fitted to the window and padded to whole cells, as a kitty sequence: never larger
// than the window, shown pixel for pixel where the terminal said its cell size.
// `drawn`, when given, is the image's drawn part, already found.
// PNG where the display takes it. Nothing when the pixels cannot be encoded.
std::optional<std::string> EncodeKitty(const IndexedImage& image, const Palette& colours,
                                       const DisplayInfo& display, const Crop* drawn = nullptr);

}  // namespace console::terminal::pictures

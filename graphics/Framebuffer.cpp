/*
 * Keeps the picture in one static buffer, packed to the current width; until ResetFramebuffer
 * gives it a size, PutPixel drops every pixel.
 */
#include "graphics/Framebuffer.h"

#include <algorithm>
#include <cstdlib>

namespace graphics {
namespace {
std::uint8_t pixels[kMaxWidth * kMaxHeight];
int width = 0;
int height = 0;
}  // namespace

void ResetFramebuffer(int w, int h) {
  width = std::clamp(w, 0, kMaxWidth);
  height = std::clamp(h, 0, kMaxHeight);
  std::fill(std::begin(pixels), std::end(pixels), std::uint8_t{0});
}

int FramebufferWidth() {
  return width;
}
int FramebufferHeight() {
  return height;
}

IndexedImage FramebufferImage() {
  // The image is a view of the live buffer, so later drawing shows through it.
  return {width, height,
          std::span<const std::uint8_t>(pixels, static_cast<std::size_t>(width * height))};
}

void PutPixel(int x, int y, std::uint8_t index) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[y * width + x] = index;
}

std::uint8_t GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[y * width + x];
}

void DrawLine(int x0, int y0, int x1, int y1, std::uint8_t index) {
  int dx = std::abs(x1 - x0);
  int dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1;
  int sy = y0 < y1 ? 1 : -1;
  // err weighs both axes at once, and e2 is fixed before either step so that one turn can move
  // diagonally. From (0,0) to (3,1) err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
  int err = dx + dy;
  for (;;) {
    PutPixel(x0, y0, index);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

}  // namespace graphics

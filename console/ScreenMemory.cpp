/*
 * Holds the single cell buffer and the mode number behind the accessors; changing the mode leaves
 * the cells alone.
 */
#include "console/ScreenMemory.h"

namespace console {
namespace {
std::uint8_t screen[kScreenBytes];
int videoMode = kColourText;
}  // namespace

std::uint8_t* ScreenMemory() {
  return screen;
}
int VideoMode() {
  return videoMode;
}
void SetVideoMode(int mode) {
  videoMode = mode;
}

}  // namespace console

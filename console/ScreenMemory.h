#pragma once
// The text screen's memory: 80 x 25 cells, row after row from the top, each cell two bytes, the
// character (code page 437) and then its attribute (bits 0-3 foreground, 4-6 background, 7
// blink). The window stack reads and writes these bytes directly; whatever is written here is
// what every front end shows.
#include <cstddef>
#include <cstdint>

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr std::size_t kScreenBytes = kColumns * kRows * 2;

// The video modes the console knows: 3 is 80 x 25 colour text, 7 is 80 x 25 monochrome text.
inline constexpr int kColourText = 3;
inline constexpr int kMonoText = 7;

// The first page of screen memory. The same bytes serve both text modes.
std::uint8_t* ScreenMemory();

// The BIOS video mode query: the mode in force.
int VideoMode();
void SetVideoMode(int mode);

// The hardware cursor, whole-screen coordinates 1-based: where the console's cursor stands.
int CursorScreenColumn();
int CursorScreenRow();

// The byte offset of cell (column, row), both 1-based.
inline constexpr std::size_t CellOffset(int column, int row) {
  return static_cast<std::size_t>(((row - 1) * kColumns + (column - 1)) * 2);
}

}  // namespace console

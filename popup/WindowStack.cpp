// The window stack over the console's screen memory.
#include "popup/WindowStack.h"

#include <cstring>

#include "console/CodePage437.h"
#include "console/Console.h"
#include "console/ScreenMemory.h"
#include "runtime/Arena.h"

namespace popup {

WindowRecord Windows[kMaxWindows + 1];
std::uint8_t WindowCount = 0;
std::uint8_t ScreenColumns = console::kColumns;
std::uint8_t ScreenRows = console::kRows;

namespace {

// CellAt computes from this pointer without a check, so InitWindowStack must have set it in a text
// mode before a window opens.
std::uint8_t* screenMemory = nullptr;

// Two bytes a cell, both edges included: 1,1 to 80,25 needs 80 * 25 * 2 = 4000. CloseWindow
// computes it again from the record, so Free gets the size that was allocated.
std::size_t Need(int x1, int y1, int x2, int y2) {
  return static_cast<std::size_t>((x2 - x1 + 1) * (y2 - y1 + 1) * 2);
}

// With 80 columns, column 3 of row 2 lies (80 + 2) * 2 = 164 bytes in.
std::uint8_t* CellAt(int column, int row) {
  return screenMemory + ((row - 1) * ScreenColumns + (column - 1)) * 2;
}

// The rectangle's rows are not adjacent in screen memory, so they are copied one at a time and
// packed without gaps; RestoreArea reads the same layout.
void SaveArea(const WindowRecord& w) {
  const std::size_t rowBytes = static_cast<std::size_t>(w.x2 - w.x1 + 1) * 2;
  std::uint8_t* to = w.savedArea;
  for (int row = w.y1; row <= w.y2; ++row, to += rowBytes) {
    std::memcpy(to, CellAt(w.x1, row), rowBytes);
  }
}

void RestoreArea(const WindowRecord& w) {
  const std::size_t rowBytes = static_cast<std::size_t>(w.x2 - w.x1 + 1) * 2;
  const std::uint8_t* from = w.savedArea;
  for (int row = w.y1; row <= w.y2; ++row, from += rowBytes) {
    std::memcpy(CellAt(w.x1, row), from, rowBytes);
  }
}

// Takes whole-screen coordinates, so OpenWindow makes the full screen the text window before
// calling it. The corners take the two end cells: from column 10 to 20 there are 9 horizontals
// between them.
void DrawFrame(int x1, int y1, int x2, int y2, std::uint8_t frameColour,
               std::uint8_t frameBackground) {
  const std::uint8_t kept = console::TextAttr;
  // Taken as it is, with no masking: a frame background of 8 or more sets the blink bit.
  console::TextAttr = static_cast<std::uint8_t>(frameColour + 16 * frameBackground);
  console::GotoXY(x1, y1);
  console::WriteChar(console::kFrameTopLeft);
  for (int i = 0; i < x2 - x1 - 1; ++i) console::WriteChar(console::kFrameHorizontal);
  console::WriteChar(console::kFrameTopRight);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    console::GotoXY(x1, row);
    console::WriteChar(console::kFrameVertical);
    console::GotoXY(x2, row);
    console::WriteChar(console::kFrameVertical);
  }
  console::GotoXY(x1, y2);
  console::WriteChar(console::kFrameBottomLeft);
  for (int i = 0; i < x2 - x1 - 1; ++i) console::WriteChar(console::kFrameHorizontal);
  console::WriteChar(console::kFrameBottomRight);
  console::TextAttr = kept;
}

}  // namespace

void InitWindowStack() {
  WindowCount = 0;
  // Both text modes keep their cells in the console's one page of screen memory.
  const int mode = console::VideoMode();
  if (mode <= 3 || mode == console::kMonoText) screenMemory = console::ScreenMemory();
}

void OpenWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                std::uint8_t textColour, std::uint8_t textBackground, bool framed,
                std::uint8_t frameColour, std::uint8_t frameBackground, bool& failed) {
  // Measured only while no pop-up is open, since WindowRight and WindowBottom would otherwise give
  // the edges of the pop-up.
  if (WindowCount == 0) {
    ScreenColumns = static_cast<std::uint8_t>(console::WindowRight());
    ScreenRows = static_cast<std::uint8_t>(console::WindowBottom());
    // CloseWindow sets the text window one cell inside the record below. Level 0 is therefore one
    // cell larger on each side: 0..81 by 0..26 gives back 1..80 by 1..25.
    Windows[0].x1 = 0;
    Windows[0].y1 = 0;
    Windows[0].x2 = static_cast<std::int16_t>(ScreenColumns + 1);
    Windows[0].y2 = static_cast<std::int16_t>(ScreenRows + 1);
  }
  const int cols = ScreenColumns, rows = ScreenRows;
  const std::size_t need = Need(x1, y1, x2, y2);
  // The smallest rectangle taken is 3 by 3, which leaves one cell inside a frame; at 80 columns x1
  // may be 1 to 78 and x2 3 to 80. A refusal pushes no record, so a caller that ignores `failed`
  // and calls CloseWindow would close the window underneath.
  const bool refused = WindowCount == kMaxWindows || need > runtime::LargestFreeBlock() || x1 < 1 ||
                       x1 > cols - 2 || x2 < 3 || x2 > cols || x2 - x1 < 2 || y1 < 1 ||
                       y1 > rows - 2 || y2 < 3 || y2 > rows || y2 - y1 < 2;
  if (refused) {
    failed = true;
    ErrorBeep();
    return;
  }
  // The cursor, the attribute and the covered cells belong to the level below, so they are taken
  // before the text window, colours and screen change.
  WindowRecord w{x1,
                 y1,
                 x2,
                 y2,
                 static_cast<std::uint8_t*>(runtime::Allocate(need)),
                 static_cast<std::int16_t>(console::WhereX()),
                 static_cast<std::int16_t>(console::WhereY()),
                 console::TextAttr};
  SaveArea(w);
  failed = false;
  Windows[++WindowCount] = w;
  console::SetWindow(1, 1, cols, rows);
  if (framed) {
    DrawFrame(x1, y1, x2, y2, frameColour, frameBackground);
    console::SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  } else {
    console::SetWindow(x1, y1, x2, y2);
  }
  console::TextColor(textColour);
  console::TextBackground(textBackground);
  console::ClrScr();
}

void CloseWindow() {
  if (WindowCount == 0) return;
  // The reference stays good after the count drops, because the slot is not overwritten until the
  // next OpenWindow.
  const WindowRecord& closed = Windows[WindowCount];
  RestoreArea(closed);
  runtime::Free(closed.savedArea, Need(closed.x1, closed.y1, closed.x2, closed.y2));
  console::TextAttr = closed.savedAttribute;
  --WindowCount;
  const WindowRecord& below = Windows[WindowCount];
  console::SetWindow(below.x1 + 1, below.y1 + 1, below.x2 - 1, below.y2 - 1);
  // The saved position was counted in the text window below, so that window has to be set first.
  console::GotoXY(closed.savedColumn, closed.savedRow);
}

void ErrorBeep() {
  console::Sound(200);
  console::Delay(100);
  console::Sound(350);
  console::Delay(100);
  console::Sound(100);
  console::Delay(100);
  console::NoSound();
}

}  // namespace popup

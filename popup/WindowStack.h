#pragma once
// The pop-up window stack: nested rectangular windows on the text screen. OpenWindow saves the
// cells a rectangle covers, draws a double-line frame when asked, makes the inside the text
// window, sets its colours and clears it; CloseWindow puts the cells back and gives back the
// attribute, the text window and the cursor that were in force below. At most ten are open.
#include <cstdint>

namespace popup {

inline constexpr int kMaxWindows = 10;

struct WindowRecord {
  std::int16_t x1, y1, x2, y2;  // the rectangle, whole-screen coordinates, the frame's outline
  std::uint8_t* savedArea;      // the covered cells, row after row, from the arena
  std::int16_t savedColumn;     // WhereX when the window opened
  std::int16_t savedRow;        // WhereY when the window opened
  std::uint8_t savedAttribute;  // TextAttr when the window opened
};

// Level 0 stands for the whole screen; levels 1..WindowCount are the open windows.
extern WindowRecord Windows[kMaxWindows + 1];
extern std::uint8_t WindowCount;
extern std::uint8_t ScreenColumns;
extern std::uint8_t ScreenRows;

// A window's rectangle: whole-screen coordinates, inclusive, the frame's outline.
struct Rect {
  std::uint8_t x1, y1, x2, y2;
};

// How a window looks: its inside's colours, and whether it is framed and in which colours.
struct WindowStyle {
  std::uint8_t textColour, textBackground;
  bool framed;
  std::uint8_t frameColour, frameBackground;
};

void InitWindowStack();
void OpenWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                std::uint8_t textColour, std::uint8_t textBackground, bool framed,
                std::uint8_t frameColour, std::uint8_t frameBackground, bool& failed);
// The same window, its rectangle and its look each named once by the caller.
inline void OpenWindow(const Rect& r, const WindowStyle& style, bool& failed) {
  OpenWindow(r.x1, r.y1, r.x2, r.y2, style.textColour, style.textBackground, style.framed,
             style.frameColour, style.frameBackground, failed);
}
void CloseWindow();
// Three tones of 100 ms: 200, 350 and 100 Hz.
void ErrorBeep();

}  // namespace popup

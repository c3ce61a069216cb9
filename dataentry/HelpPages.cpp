#include "dataentry/HelpPages.h"

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/Variables.h"
#include "popup/WindowStack.h"

namespace dataentry {

namespace {

// The arrow glyphs of code page 437.
constexpr std::uint8_t kUpArrow = 24;
constexpr std::uint8_t kDownArrow = 25;
constexpr std::uint8_t kRightArrow = 26;
constexpr std::uint8_t kLeftArrow = 27;

void Line(int x, int y, std::uint8_t colour, std::string_view text) {
  MoveCursor(x, y);
  console::TextColor(colour);
  console::WriteText(text);
}

void ArrowLine(int x, int y, std::uint8_t first, std::uint8_t second, std::string_view text) {
  MoveCursor(x, y);
  console::TextColor(15);
  console::WriteChar(first);
  console::WriteChar(second);
  console::WriteText(text);
}

}  // namespace

void SelectorHelp() {
  popup::OpenWindow(20, 6, 52, 18, 0, 0, true, 15, 0, WindowFailed);
  Line(13, 1, 14, "HELP");
  ArrowLine(2, 3, kUpArrow, kDownArrow, " - Moving Up/Down List");
  ArrowLine(2, 4, kLeftArrow, kRightArrow, " - Moving Across List");
  Line(3, 6, 15, "Press  ENTER  when correct");
  Line(3, 7, 15, "month has been Highlighted.");
  Line(3, 9, 15, "Press ESC to EXIT QEL Data");
  Line(7, 11, 9, "Press SPACEBAR....");
  do {
    SelectorKey = console::ReadKey();
  } while (SelectorKey != console::keys::kSpace);
  popup::CloseWindow();
}

void EditorHelp() {
  popup::OpenWindow(21, 3, 59, 23, 0, 0, true, 15, 0, WindowFailed);
  Line(13, 1, 14, "HELP");
  ArrowLine(5, 3, kUpArrow, kDownArrow, " - Moving Up/Down Entries.");
  ArrowLine(5, 4, kLeftArrow, kRightArrow, " - Moving Across an Entry.");
  Line(4, 6, 15, "HOME  - Move to START of Entry.");
  Line(4, 7, 15, "END   - Move to END of Entry.");
  Line(4, 8, 15, "PgDp  - Move to Bottom Right.");
  Line(4, 9, 15, "PgUp  - Move to Top Left.");
  Line(4, 10, 15, "B/Sp  - Deletes a Letter.");
  Line(4, 11, 15, "ENTER - Start of Next Entry.");
  Line(4, 13, 15, "   F1 - HELP");
  Line(4, 14, 15, "   F2 - FILE Management.");
  Line(4, 15, 15, "   F3 - SWAP two entries.");
  Line(4, 16, 15, "  F10 - CLEAR an Entry.");
  Line(7, 18, 9, "Press SPACEBAR....");
  do {
    EditorHelpKey = console::ReadKey();
  } while (EditorHelpKey != console::keys::kSpace);
  popup::CloseWindow();
}

}  // namespace dataentry

#include "dataentry/HelpPages.h"

#include <span>
#include <string_view>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/Variables.h"
#include "popup/WindowStack.h"

namespace dataentry {

std::uint8_t EditorHelpKey;

namespace {

// The arrow glyphs of code page 437.
constexpr std::uint8_t kUpArrow = 24;
constexpr std::uint8_t kDownArrow = 25;
constexpr std::uint8_t kRightArrow = 26;
constexpr std::uint8_t kLeftArrow = 27;

// One line of a page at (x, y) of the pop-up; a line about arrow keys starts with their two
// glyphs, in white.
struct HelpLine {
  std::int16_t x, y;
  std::uint8_t colour;
  std::string_view text;
  std::uint8_t arrows[2] = {0, 0};
};

// A page: its pop-up's corners on the screen, its lines, and the byte its keys are read into.
struct HelpPage {
  std::uint8_t x1, y1, x2, y2;
  std::span<const HelpLine> lines;
  std::uint8_t& key;
};

constexpr HelpLine kSelectorLines[] = {
    {13, 1, 14, "HELP"},
    {2, 3, 15, " - Moving Up/Down List", {kUpArrow, kDownArrow}},
    {2, 4, 15, " - Moving Across List", {kLeftArrow, kRightArrow}},
    {3, 6, 15, "Press  ENTER  when correct"},
    {3, 7, 15, "month has been Highlighted."},
    {3, 9, 15, "Press ESC to EXIT QEL Data"},
    {7, 11, 9, "Press SPACEBAR...."},
};

constexpr HelpLine kEditorLines[] = {
    {13, 1, 14, "HELP"},
    {5, 3, 15, " - Moving Up/Down Entries.", {kUpArrow, kDownArrow}},
    {5, 4, 15, " - Moving Across an Entry.", {kLeftArrow, kRightArrow}},
    {4, 6, 15, "HOME  - Move to START of Entry."},
    {4, 7, 15, "END   - Move to END of Entry."},
    {4, 8, 15, "PgDp  - Move to Bottom Right."},
    {4, 9, 15, "PgUp  - Move to Top Left."},
    {4, 10, 15, "B/Sp  - Deletes a Letter."},
    {4, 11, 15, "ENTER - Start of Next Entry."},
    {4, 13, 15, "   F1 - HELP"},
    {4, 14, 15, "   F2 - FILE Management."},
    {4, 15, 15, "   F3 - SWAP two entries."},
    {4, 16, 15, "  F10 - CLEAR an Entry."},
    {7, 18, 9, "Press SPACEBAR...."},
};

// Opens the page's pop-up, draws its lines, waits for the space bar and closes it again.
void ShowHelpPage(const HelpPage& page) {
  popup::OpenWindow(page.x1, page.y1, page.x2, page.y2, 0, 0, true, 15, 0, WindowFailed);
  for (const HelpLine& line : page.lines) {
    if (line.arrows[0] == 0) {
      WriteAt(line.x, line.y, line.colour, line.text);
      continue;
    }
    MoveCursor(line.x, line.y);
    console::TextColor(line.colour);
    console::WriteChar(line.arrows[0]);
    console::WriteChar(line.arrows[1]);
    console::WriteText(line.text);
  }
  do {
    page.key = console::ReadKey();
  } while (page.key != console::keys::kSpace);
  popup::CloseWindow();
}

}  // namespace

void SelectorHelp() {
  ShowHelpPage({20, 6, 52, 18, kSelectorLines, SelectorKey});
}

void EditorHelp() {
  ShowHelpPage({21, 3, 59, 23, kEditorLines, EditorHelpKey});
}

}  // namespace dataentry

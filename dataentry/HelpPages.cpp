#include "dataentry/HelpPages.h"

#include <span>
#include <string_view>

#include "console/CodePage437.h"
#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/Variables.h"
#include "dataentry/Windows.h"
#include "popup/WindowStack.h"

namespace dataentry {

std::uint8_t EditorHelpKey;

namespace {

using console::kDownArrow;
using console::kLeftArrow;
using console::kLightBlue;
using console::kRightArrow;
using console::kUpArrow;
using console::kWhite;
using console::kYellow;

// One line of a page at (x, y) of the pop-up; a line about arrow keys starts with their two
// glyphs, in white.
struct HelpLine {
  std::int16_t x, y;
  std::uint8_t colour;
  std::string_view text;
  std::uint8_t arrows[2] = {0, 0};
};

// A page: its pop-up on the screen, its lines, and the byte its keys are read into.
struct HelpPage {
  popup::Rect window;
  std::span<const HelpLine> lines;
  std::uint8_t& key;
};

constexpr HelpLine kSelectorLines[] = {
    {13, 1, kYellow, "HELP"},
    {2, 3, kWhite, " - Moving Up/Down List", {kUpArrow, kDownArrow}},
    {2, 4, kWhite, " - Moving Across List", {kLeftArrow, kRightArrow}},
    {3, 6, kWhite, "Press  ENTER  when correct"},
    {3, 7, kWhite, "month has been Highlighted."},
    {3, 9, kWhite, "Press ESC to EXIT QEL Data"},
    {7, 11, kLightBlue, "Press SPACEBAR...."},
};

constexpr HelpLine kEditorLines[] = {
    {13, 1, kYellow, "HELP"},
    {5, 3, kWhite, " - Moving Up/Down Entries.", {kUpArrow, kDownArrow}},
    {5, 4, kWhite, " - Moving Across an Entry.", {kLeftArrow, kRightArrow}},
    {4, 6, kWhite, "HOME  - Move to START of Entry."},
    {4, 7, kWhite, "END   - Move to END of Entry."},
    {4, 8, kWhite, "PgDp  - Move to Bottom Right."},
    {4, 9, kWhite, "PgUp  - Move to Top Left."},
    {4, 10, kWhite, "B/Sp  - Deletes a Letter."},
    {4, 11, kWhite, "ENTER - Start of Next Entry."},
    {4, 13, kWhite, "   F1 - HELP"},
    {4, 14, kWhite, "   F2 - FILE Management."},
    {4, 15, kWhite, "   F3 - SWAP two entries."},
    {4, 16, kWhite, "  F10 - CLEAR an Entry."},
    {7, 18, kLightBlue, "Press SPACEBAR...."},
};

// Opens the page's pop-up, draws its lines, waits for the space bar and closes it again.
void ShowHelpPage(const HelpPage& page) {
  popup::OpenWindow(page.window, kBlackOnBlack, WindowFailed);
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
  ShowHelpPage({kMiddlePopUp, kSelectorLines, SelectorKey});
}

void EditorHelp() {
  ShowHelpPage({kEditorHelpPopUp, kEditorLines, EditorHelpKey});
}

}  // namespace dataentry

/*
 * Lets the user pick one of three actions and carries it out on the month sheet. RunFileManager
 * keeps the choice as a local number and has DrawOptions repaint the list after each key, whether
 * or not the key moved it. The outcome reaches the rest of the program through SheetChanged and
 * QuitRequested, not through a return value.
 */
#include "dataentry/FileManager.h"

#include <cstdint>
#include <string_view>

#include "console/CodePage437.h"
#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/Variables.h"
#include "dataentry/Windows.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"

namespace dataentry {

namespace {

namespace keys = console::keys;

constexpr std::string_view kOptionTexts[4] = {"", "Save Entries", "Redo from Start",
                                              "Quit QEL Data"};

// Options stand at (5, 3), (5, 4) and (5, 5) of the pop-up; the selected one on background 12
// (kLightRed, shown as red).
void DrawOption(int option, std::uint8_t background) {
  SetBackground(background);
  MoveCursor(5, option + 2);
  console::WriteText(kOptionTexts[option]);
}

// The order the options are drawn in after each key, by the option selected; the selected one
// is drawn second, highlighted.
constexpr int kDrawOrders[4][3] = {{}, {3, 1, 2}, {1, 2, 3}, {2, 3, 1}};

// Needs a selection from 1 to 3, as row 0 of the table is only filler. The option drawn last is an
// unselected one, so the background is black again on return.
void DrawOptions(int selected) {
  for (int option : kDrawOrders[selected]) {
    DrawOption(option, option == selected ? console::kLightRed : console::kBlack);
  }
}

void ShowSavedNote() {
  popup::OpenWindow(kSavedNote, kWhiteOnBlack, WindowFailed);
  console::WriteText(" SAVED");
  console::Delay(1000);
  popup::CloseWindow();
}

}  // namespace

void RunFileManager() {
  popup::OpenWindow(kFileManagerPopUp, kBlackOnBlack, WindowFailed);
  console::TextColor(console::kYellow);
  MoveCursor(6, 1);
  console::WriteText("FILE MANAGER");
  console::TextColor(console::kWhite);
  DrawOption(1, console::kLightRed);
  DrawOption(2, console::kBlack);
  DrawOption(3, console::kBlack);
  console::TextColor(console::kLightBlue);
  int selected = 1;
  MoveCursor(2, 7);
  SetBackground(console::kBlack);
  console::WriteText("Select using ");
  console::WriteChar(console::kUpArrow);
  console::WriteChar(' ');
  console::WriteChar(console::kDownArrow);
  console::WriteText(" keys.");
  console::WriteLine();
  console::WriteText(" SPACE BAR to escape...");
  // DrawOption sets only the background, so this white is the text colour of every redraw in the
  // loop.
  console::TextColor(console::kWhite);

  std::uint8_t key;
  do {
    key = console::ReadKey();
    if (key == keys::kDown) ++selected;
    if (key == keys::kUp) --selected;
    // A key moves the selection by one step, so 0 and 4 are the only values to wrap. This has to
    // come before DrawOptions, which uses the number as a table index.
    if (selected == 0) selected = 3;
    if (selected == 4) selected = 1;
    DrawOptions(selected);
  } while (key != keys::kEnter && key != keys::kSpace);

  // ShowSheet places its text relative to the current window, which must be the main window again
  // by then.
  popup::CloseWindow();
  if (key == keys::kSpace) return;
  switch (selected) {
    case 1:
      monthsheet::SaveMonthFile();
      SheetChanged = false;
      ShowSavedNote();
      break;
    case 2:
      monthsheet::InitSheet();
      SheetChanged = true;
      ShowSheet();
      break;
    default:
      QuitRequested = true;
      break;
  }
}

}  // namespace dataentry

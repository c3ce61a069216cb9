/*
 * Exchanges two entries of the month sheet by line number and repaints just those two lines.
 * SwapEntries gets both numbers from AskLineNumber while its pop-up is open, then closes it so
 * that the redraw lands in the main window.
 */
#include "dataentry/SwapPopup.h"

#include "console/Console.h"
#include "console/NumberInput.h"
#include "dataentry/Conveniences.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/Variables.h"
#include "dataentry/Windows.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"

namespace dataentry {

int AskLineNumber(int row) {
  for (;;) {
    MoveCursor(14, row);
    std::optional<long> answer = console::ReadNumber();
    // The range is checked on the long value, before the cast to int; an empty answer also asks
    // again.
    if (answer && *answer >= 1 && *answer <= monthsheet::kLines) return static_cast<int>(*answer);
  }
}

void SwapEntries() {
  popup::OpenWindow(kMiddlePopUp, kWhiteOnBlack, WindowFailed);
  WriteAt(13, 1, console::kYellow, "SWAP");
  WriteAt(2, 3, console::kLightBlue, "Type in the TWO entries");
  WriteAt(2, 4, console::kLightBlue, "you wish to swap.  Press");
  WriteAt(2, 5, console::kLightBlue, "ENTER after each entry.");
  WriteAt(3, 7, console::kWhite, "Entry 1 : ");
  WriteAt(3, 9, console::kWhite, "Entry 2 : ");
  console::TextColor(console::kYellow);
  int first = AskLineNumber(7);
  int second = AskLineNumber(9);
  popup::CloseWindow();
  CursorX = kFirstColumn;

  monthsheet::Entry temporary;
  // Giving the same number twice leaves the entry as it was, but still marks the sheet as changed.
  temporary = monthsheet::Entries[first];
  monthsheet::Entries[first] = monthsheet::Entries[second];
  monthsheet::Entries[second] = temporary;
  SheetChanged = true;

  MoveCursor(kFirstColumn, RowOfLine(first));
  WriteBlankEntry();
  MoveCursor(kFirstColumn, RowOfLine(second));
  WriteBlankEntry();
  MoveCursor(kFirstColumn, RowOfLine(first));
  WriteEntry(first);
  MoveCursor(kFirstColumn, RowOfLine(second));
  WriteEntry(second);
}

}  // namespace dataentry

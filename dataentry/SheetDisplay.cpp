/*
 * Draws the month sheet into the main window, in one pass for the line numbers and a second for
 * the entries. WriteEntry and WriteBlankEntry write at the cursor in the current colours, so their
 * callers set both beforehand.
 */
#include "dataentry/SheetDisplay.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"

namespace dataentry {

namespace {

void WriteCells(std::string_view text) {
  for (char ch : text) console::WriteGlyph(static_cast<std::uint8_t>(ch));
}

}  // namespace

void WriteEntry(int line) {
  WriteCells(monthsheet::Entries[line].View());
}

void WriteBlankEntry() {
  WriteCells(monthsheet::BlankEntry.View());
}

void ShowSheet() {
  QuitRequested = false;
  SetBackground(console::kBlue);
  console::TextColor(console::kWhite);
  for (CursorY = 1;; ++CursorY) {
    MoveCursor(1, RowOfLine(CursorY));
    console::WriteNumber(CursorY, 2);
    console::WriteChar('[');
    // Leaving before the increment keeps the shared CursorY on the last line instead of one below
    // the sheet.
    if (CursorY == monthsheet::kLines) break;
  }
  for (CursorY = 1;; ++CursorY) {
    MoveCursor(kFirstColumn, RowOfLine(CursorY));
    WriteEntry(CursorY);
    if (CursorY == monthsheet::kLines) break;
  }
}

}  // namespace dataentry

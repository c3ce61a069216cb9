/*
 * Shows the months as a grid, follows the keys and loads the chosen month's file. SelectMonth owns
 * the loop and the drawing, while HandleMonthKey changes the position; they share GridColumn,
 * GridRow and SelectorKey. The main window must already be open and current, because the cells are
 * placed relative to it.
 */
#include "dataentry/MonthSelector.h"

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/HelpPages.h"
#include "dataentry/Program.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"

namespace dataentry {

std::int16_t GridColumn;
std::int16_t GridRow;

namespace {

namespace keys = console::keys;

// Cell (c, r) begins at window position (10c + 23, 2r + 1).
void DrawCell(int column, int row) {
  // Each grid row is one string of three-letter names counted from 1. Column 3 of row 2 starts at
  // (53, 5) and takes characters 7 to 9. The colours are the caller's.
  MoveCursor(10 * column + 23, 2 * row + 1);
  for (int pos = 3 * column - 2; pos <= 3 * column; ++pos) {
    console::WriteChar(monthsheet::MonthGrid[row].At(pos));
  }
}

void RestCursor() {
  MoveCursor(72, 9);
}

}  // namespace

void SelectMonth() {
  console::TextColor(console::kWhite);
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 4; ++column) DrawCell(column, row);
  }
  GridColumn = 1;
  GridRow = 1;
  SetBackground(console::kYellow);
  console::TextColor(console::kBlack);
  DrawCell(GridColumn, GridRow);
  RestCursor();
  do {
    SelectorKey = console::ReadKey();
    SetBackground(console::kBlack);
    console::TextColor(console::kWhite);
    // The old cell loses its highlight before the key is handled, because HandleMonthKey may
    // change the position that says which cell it was.
    DrawCell(GridColumn, GridRow);
    HandleMonthKey();
    SetBackground(console::kYellow);
    console::TextColor(console::kBlack);
    DrawCell(GridColumn, GridRow);
    RestCursor();
  } while (SelectorKey != keys::kEnter);
  for (int i = 0; i < 3; ++i) {
    monthsheet::SelectedMonth[i] =
        static_cast<char>(monthsheet::MonthGrid[GridRow].At(3 * GridColumn - 2 + i));
  }
  // The name is built from SelectedMonth and the load follows it, so these steps must keep their
  // order.
  monthsheet::BuildMonthFileName();
  monthsheet::LoadMonthFile();
}

void HandleMonthKey() {
  if (SelectorKey == keys::kUp) --GridRow;
  if (SelectorKey == keys::kDown) ++GridRow;
  if (SelectorKey == keys::kRight) ++GridColumn;
  if (SelectorKey == keys::kLeft) --GridColumn;
  // The highlight stops at the grid's edges instead of wrapping; one key can overshoot by one step
  // only.
  if (GridColumn == 0) GridColumn = 1;
  if (GridColumn == 5) GridColumn = 4;
  if (GridRow == 0) GridRow = 1;
  if (GridRow == 4) GridRow = 3;
  if (SelectorKey == keys::kF1) SelectorHelp();
  if (SelectorKey == keys::kEsc) {
    EndDataEntry();
  }
}

}  // namespace dataentry

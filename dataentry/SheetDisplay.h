#pragma once
// The sheet display: the twelve lines of the month sheet on the lower part of the main window.
//
// Layout, in the main window's text area: columns 1-2 the line number, column 3 "[", columns
// 4..73 positions 1..70 of the entry, column 74 position 71 (the "]"). Line n stands on row
// n + 10.
#include <cstdint>

#include "monthsheet/MonthSheet.h"

namespace dataentry {

// The sheet's geometry in the main window, the editor's cursor kept inside it.
inline constexpr std::int16_t kFirstColumn = 4;  // position 1 of an entry
inline constexpr std::int16_t kLastColumn = 73;  // position 70
inline constexpr std::int16_t kTopRow = 11;      // line 1
inline constexpr std::int16_t kBottomRow = kTopRow + monthsheet::kLines - 1;  // the last line
inline constexpr int kEntryColumns = kLastColumn - kFirstColumn + 1;

// The row of line 1..12, the line on row 11..22, and the entry's position (1..71) in a column.
constexpr std::int16_t RowOfLine(int line) {
  return static_cast<std::int16_t>(line + kTopRow - 1);
}
constexpr int LineOfRow(int row) {
  return row - kTopRow + 1;
}
constexpr int PositionOfColumn(int column) {
  return column - kFirstColumn + 1;
}

// Draws the twelve lines in white on blue. Clears QuitRequested and leaves CursorY at 12 (it
// is the line counter); CursorX is unchanged.
void ShowSheet();

// Writes an entry's bytes at the cursor as their cells: a CR, LF, BS or BEL in an entry is
// shown as its glyph and never moves the cursor, beeps or scrolls.
void WriteEntry(int line);
// Writes BlankEntry at the cursor the same way.
void WriteBlankEntry();

}  // namespace dataentry

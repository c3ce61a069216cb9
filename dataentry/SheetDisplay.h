#pragma once
// The sheet display: the twelve lines of the month sheet on the lower part of the main window.
//
// Layout, in the main window's text area: columns 1-2 the line number, column 3 "[", columns
// 4..73 positions 1..70 of the entry, column 74 position 71 (the "]"). Line n stands on row
// n + 10.
namespace dataentry {

// Draws the twelve lines in white on blue. Clears QuitRequested and leaves CursorY at 12 (it
// is the line counter); CursorX is unchanged.
void ShowSheet();

// Writes an entry's bytes at the cursor as their cells: a CR, LF, BS or BEL in an entry is
// shown as its glyph and never moves the cursor, beeps or scrolls.
void WriteEntry(int line);
// Writes BlankEntry at the cursor the same way.
void WriteBlankEntry();

}  // namespace dataentry

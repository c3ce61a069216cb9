#pragma once
// The dataentry program's variables: every item that lives for the whole run and that more than
// one procedure reads or sets. Each is set before it is read.
#include <cstdint>

namespace dataentry {

// The one window-open failure flag every window of the program passes to OpenWindow; nothing
// tests it.
extern bool WindowFailed;

// The byte ReadKey gave the month selector last. SelectorHelp reads its keys into it too, and
// returns with it at 32.
extern std::uint8_t SelectorKey;

// The editor's cursor, shared with the sheet, the file manager and the swap pop-up: column
// 4..73 and row 11..22 of the main window between keys (column 74 just after a character was
// typed in column 73).
extern std::int16_t CursorX;
extern std::int16_t CursorY;
// Set by the file manager's "Quit QEL Data"; the editor's loop ends on it.
extern bool QuitRequested;

// True when the sheet holds changes not saved: set by every change of an entry (typing,
// Backspace, F10, a swap, "Redo from Start"), cleared by "Save Entries". A hang-up or a
// shutdown keeps such a sheet in a copy beside the month file.
extern bool SheetChanged;

}  // namespace dataentry

#pragma once
// The dataentry program's variables: every item that lives for the whole run and that more than
// one procedure reads or sets. Each is set before it is read.
#include <cstdint>

namespace dataentry {

// The one window-open failure flag every window of the program passes to OpenWindow; nothing
// tests it.
extern bool WindowFailed;

// The month selector's highlighted cell, column 1..4 and row 1..3, and the byte ReadKey gave it
// last. SelectorHelp reads its keys into SelectorKey too, and returns with it at 32.
extern std::int16_t GridColumn;
extern std::int16_t GridRow;
extern std::uint8_t SelectorKey;

// The editor's cursor, shared with the sheet, the file manager and the swap pop-up: column
// 4..73 and row 11..22 of the main window between keys (column 74 just after a character was
// typed in column 73).
extern std::int16_t CursorX;
extern std::int16_t CursorY;
// Set by the file manager's "Quit QEL Data"; the editor's loop ends on it.
extern bool QuitRequested;

// The key last read by the editor; a key that has been acted on becomes 1, so that the final
// test for a typeable character (32..126) does not type it.
extern std::uint8_t PendingKey;
// The editor's per-pass flags, reset at the start of every pass.
extern bool NothingToType;
extern bool BackspaceRequested;
extern bool ClearLineRequested;

// True when the sheet holds changes not saved: set by every change of an entry (typing,
// Backspace, F10, a swap, "Redo from Start"), cleared by "Save Entries". A hang-up or a
// shutdown keeps such a sheet in a copy beside the month file.
extern bool SheetChanged;

// The byte EditorHelp reads its keys into.
extern std::uint8_t EditorHelpKey;

}  // namespace dataentry

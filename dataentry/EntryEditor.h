#pragma once
// The entry editor: overwrites the twelve entries in place, one cell at a time, in upper case.
// F1 shows the editor's help page, F2 or Esc the file manager, F3 the swap pop-up; the loop
// ends when the file manager's "Quit QEL Data" sets QuitRequested.
#include <cstdint>

namespace dataentry {

// The key last read by the editor; a key that has been acted on becomes 1, so that the final
// test for a typeable character (32..126) does not type it.
extern std::uint8_t PendingKey;
// The editor's per-pass flags, reset at the start of every pass.
extern bool NothingToType;
extern bool BackspaceRequested;
extern bool ClearLineRequested;

// The editing loop: starts on the last column of line 12 when the month file was read, else on
// the first column of line 1; returns when QuitRequested is set.
void EditSheet();
// The loop's start: the cursor placed by FileLoaded.
void StartEditSheet();
// One pass of the loop, exposed so that a caller can run passes one at a time.
void EditPass();
// Acts on PendingKey; reads the second byte of an extended key.
void HandleEditKey();

}  // namespace dataentry

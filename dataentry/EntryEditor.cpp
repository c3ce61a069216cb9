#include "dataentry/EntryEditor.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/FileManager.h"
#include "dataentry/HelpPages.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/SwapPopup.h"
#include "monthsheet/MonthSheet.h"

namespace dataentry {

std::uint8_t PendingKey;
bool NothingToType;
bool BackspaceRequested;
bool ClearLineRequested;

namespace {

void PlaceCursor() {
  MoveCursor(CursorX, CursorY);
}

void StoreAtCursor(std::uint8_t ch) {
  monthsheet::Entries[CursorY - 10].At(CursorX - 3) = ch;
}

}  // namespace

void EditSheet() {
  StartEditSheet();
  do {
    EditPass();
  } while (!QuitRequested);
}

void StartEditSheet() {
  if (monthsheet::FileLoaded) {
    CursorX = 73;
    CursorY = 22;
  } else {
    CursorX = 4;
    CursorY = 11;
  }
  PlaceCursor();
}

void EditPass() {
  NothingToType = true;
  BackspaceRequested = false;
  ClearLineRequested = false;
  // With no key waiting the pass goes on; KeyPressed itself rests a few milliseconds in the
  // operating system then, so an idle editor does not keep a processor busy.
  if (console::KeyPressed()) {
    PendingKey = console::ReadKey();
    HandleEditKey();
  }
  if (CursorX < 4) CursorX = 4;
  if (CursorX > 73) CursorX = 73;
  if (CursorY < 11) CursorY = 11;
  if (CursorY > 22) CursorY = 22;
  PlaceCursor();
  if (!NothingToType) {
    if (PendingKey >= 'a' && PendingKey <= 'z') PendingKey = PendingKey - 'a' + 'A';
    console::WriteChar(PendingKey);
    StoreAtCursor(PendingKey);
    ++CursorX;
    PlaceCursor();
  }
  if (BackspaceRequested) {
    --CursorX;
    if (CursorX < 4) CursorX = 4;
    PlaceCursor();
    console::WriteChar(' ');
    PlaceCursor();
    StoreAtCursor(' ');
  }
  if (ClearLineRequested) {
    CursorX = 4;
    MoveCursor(4, CursorY);
    for (int i = 0; i < 70; ++i) console::WriteChar(' ');
    MoveCursor(4, CursorY);
    monthsheet::Entries[CursorY - 10] = monthsheet::BlankEntry;
  }
}

void HandleEditKey() {
  if (PendingKey == 8) {
    PendingKey = 1;
    BackspaceRequested = true;
  }
  if (PendingKey == 13) {
    PendingKey = 1;
    ++CursorY;
    CursorX = 4;
  }
  if (PendingKey == 27) {
    PendingKey = 1;
    RunFileManager();
  }
  if (PendingKey == 0) {
    PendingKey = console::ReadKey();
    switch (PendingKey) {
      case 59:
        PendingKey = 1;
        EditorHelp();
        break;
      case 60:
        PendingKey = 1;
        RunFileManager();
        break;
      case 61:
        PendingKey = 1;
        SwapEntries();
        break;
      case 68:
        PendingKey = 1;
        ClearLineRequested = true;
        break;
      case 71:
        PendingKey = 1;
        CursorX = 4;
        break;
      case 72:
        PendingKey = 1;
        --CursorY;
        break;
      case 73:
        PendingKey = 1;
        CursorY = 11;
        CursorX = 4;
        break;
      case 75:
        PendingKey = 1;
        --CursorX;
        break;
      case 77:
        PendingKey = 1;
        ++CursorX;
        break;
      case 79:
        PendingKey = 1;
        CursorX = 73;
        break;
      case 80:
        PendingKey = 1;
        ++CursorY;
        break;
      case 81:
        PendingKey = 1;
        CursorY = 22;
        CursorX = 73;
        break;
      default:
        break;
    }
  }
  if (PendingKey >= 32 && PendingKey <= 126) NothingToType = false;
}

}  // namespace dataentry

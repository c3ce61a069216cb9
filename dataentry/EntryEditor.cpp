#include "dataentry/EntryEditor.h"

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/FileManager.h"
#include "dataentry/HelpPages.h"
#include "dataentry/SwapPopup.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"

namespace dataentry {

namespace {

namespace keys = console::keys;

// What a key the editor has acted on becomes: no typeable character.
constexpr std::uint8_t kActedOn = 1;

void PlaceCursor() {
  MoveCursor(CursorX, CursorY);
}

void StoreAtCursor(std::uint8_t ch) {
  monthsheet::Entries[CursorY - 10].At(CursorX - 3) = ch;
  SheetChanged = true;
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
  // With no key waiting the pass goes on; KeyPressed itself sleeps until a key once a pass has
  // changed nothing on the screen, so an idle editor does not wake at all.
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
    SheetChanged = true;
  }
}

void HandleEditKey() {
  if (PendingKey == keys::kBackspace) {
    PendingKey = kActedOn;
    BackspaceRequested = true;
  }
  if (PendingKey == keys::kEnter) {
    PendingKey = kActedOn;
    ++CursorY;
    CursorX = 4;
  }
  if (PendingKey == keys::kEsc) {
    PendingKey = kActedOn;
    RunFileManager();
  }
  if (PendingKey == keys::kExtended) {
    PendingKey = console::ReadKey();
    switch (PendingKey) {
      case keys::kF1:
        PendingKey = kActedOn;
        EditorHelp();
        break;
      case keys::kF2:
        PendingKey = kActedOn;
        RunFileManager();
        break;
      case keys::kF3:
        PendingKey = kActedOn;
        SwapEntries();
        break;
      case keys::kF10:
        PendingKey = kActedOn;
        ClearLineRequested = true;
        break;
      case keys::kHome:
        PendingKey = kActedOn;
        CursorX = 4;
        break;
      case keys::kUp:
        PendingKey = kActedOn;
        --CursorY;
        break;
      case keys::kPgUp:
        PendingKey = kActedOn;
        CursorY = 11;
        CursorX = 4;
        break;
      case keys::kLeft:
        PendingKey = kActedOn;
        --CursorX;
        break;
      case keys::kRight:
        PendingKey = kActedOn;
        ++CursorX;
        break;
      case keys::kEnd:
        PendingKey = kActedOn;
        CursorX = 73;
        break;
      case keys::kDown:
        PendingKey = kActedOn;
        ++CursorY;
        break;
      case keys::kPgDn:
        PendingKey = kActedOn;
        CursorY = 22;
        CursorX = 73;
        break;
      default:
        break;
    }
  }
  if (PendingKey >= keys::kFirstTypeable && PendingKey <= keys::kLastTypeable)
    NothingToType = false;
}

}  // namespace dataentry

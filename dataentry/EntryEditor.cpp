#include "dataentry/EntryEditor.h"

#include <algorithm>
#include <span>

#include "console/Console.h"
#include "console/Keys.h"
#include "dataentry/Conveniences.h"
#include "dataentry/FileManager.h"
#include "dataentry/HelpPages.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/SwapPopup.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"

namespace dataentry {

std::uint8_t PendingKey;
bool NothingToType;
bool BackspaceRequested;
bool ClearLineRequested;

namespace {

namespace keys = console::keys;

// What a key the editor has acted on becomes: no typeable character.
constexpr std::uint8_t kActedOn = 1;

// The moves of more than one step; the pass keeps the cursor on the sheet.
void StartOfNextLine() {
  ++CursorY;
  CursorX = kFirstColumn;
}
void TopLeft() {
  CursorY = kTopRow;
  CursorX = kFirstColumn;
}
void BottomRight() {
  CursorY = kBottomRow;
  CursorX = kLastColumn;
}

// The keys the editor acts on, and what each does.
struct EditKey {
  std::uint8_t key;
  void (*action)();
};

constexpr EditKey kPlainKeys[] = {
    {keys::kBackspace, [] { BackspaceRequested = true; }},
    {keys::kEnter, StartOfNextLine},
    {keys::kEsc, RunFileManager},
};

// The second bytes of extended keys.
constexpr EditKey kExtendedKeys[] = {
    {keys::kF1, EditorHelp},
    {keys::kF2, RunFileManager},
    {keys::kF3, SwapEntries},
    {keys::kF10, [] { ClearLineRequested = true; }},
    {keys::kHome, [] { CursorX = kFirstColumn; }},
    {keys::kUp, [] { --CursorY; }},
    {keys::kPgUp, TopLeft},
    {keys::kLeft, [] { --CursorX; }},
    {keys::kRight, [] { ++CursorX; }},
    {keys::kEnd, [] { CursorX = kLastColumn; }},
    {keys::kDown, [] { ++CursorY; }},
    {keys::kPgDn, BottomRight},
};

// Acts on PendingKey when the table holds it: the key becomes kActedOn, then its action runs.
bool ActOn(std::span<const EditKey> table) {
  for (const EditKey& k : table) {
    if (k.key != PendingKey) continue;
    PendingKey = kActedOn;
    k.action();
    return true;
  }
  return false;
}

void PlaceCursor() {
  MoveCursor(CursorX, CursorY);
}

void StoreAtCursor(std::uint8_t ch) {
  monthsheet::Entries[LineOfRow(CursorY)].At(PositionOfColumn(CursorX)) = ch;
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
    CursorX = kLastColumn;
    CursorY = kBottomRow;
  } else {
    CursorX = kFirstColumn;
    CursorY = kTopRow;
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
  CursorX = std::clamp(CursorX, kFirstColumn, kLastColumn);
  CursorY = std::clamp(CursorY, kTopRow, kBottomRow);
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
    if (CursorX < kFirstColumn) CursorX = kFirstColumn;
    PlaceCursor();
    console::WriteChar(' ');
    PlaceCursor();
    StoreAtCursor(' ');
  }
  if (ClearLineRequested) {
    CursorX = kFirstColumn;
    MoveCursor(kFirstColumn, CursorY);
    for (int i = 0; i < kEntryColumns; ++i) console::WriteChar(' ');
    MoveCursor(kFirstColumn, CursorY);
    monthsheet::Entries[LineOfRow(CursorY)] = monthsheet::BlankEntry;
    SheetChanged = true;
  }
}

void HandleEditKey() {
  // An extended key's second byte is read only for a first byte of 0; one the editor does not
  // act on stays in PendingKey, and types when it is a typeable character.
  if (!ActOn(kPlainKeys) && PendingKey == keys::kExtended) {
    PendingKey = console::ReadKey();
    ActOn(kExtendedKeys);
  }
  if (PendingKey >= keys::kFirstTypeable && PendingKey <= keys::kLastTypeable)
    NothingToType = false;
}

}  // namespace dataentry

#include "dataentry/Program.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/MainScreen.h"
#include "dataentry/MonthSelector.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"
#include "runtime/Arena.h"
#include "runtime/ProgramEnd.h"

namespace dataentry {
namespace {

// A hang-up or a shutdown ends the program as Ctrl-C does, but the typing is kept, as a copy
// beside the month file, when the sheet holds changes not saved. A second ending signal while
// the copy is written (it may wait for another writer's lock) ends the program there, instead of
// starting the copy again.
bool keepingTyping = false;

void KeepTypingOnHangUp() {
  if (keepingTyping) runtime::Halt(255);
  keepingTyping = true;
  if (SheetChanged) monthsheet::SaveSheetCopy();
  keepingTyping = false;
}

// A crash keeps the typing too, from the signal handler, unless it came while the copy was
// being written.
void KeepTypingOnCrash() {
  if (SheetChanged && !keepingTyping) monthsheet::SaveSheetCopyFromHandler();
}

}  // namespace

void EndDataEntry() {
  popup::CloseWindow();
  SetBackground(console::kBlack);
  console::ClrScr();
  runtime::Halt(0);
}

void Program() {
  runtime::InitArena(kArenaBudget);
  SheetChanged = false;
  keepingTyping = false;
  console::OnHangUp(&KeepTypingOnHangUp);
  console::OnCrash(&KeepTypingOnCrash);
  console::StartConsole();
  popup::InitWindowStack();
  monthsheet::InitSheet();
  DrawMainScreen();
  SelectMonth();
  ShowSheet();
  EditSheet();
  EndDataEntry();
}

}  // namespace dataentry

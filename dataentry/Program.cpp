#include "dataentry/Program.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/EntryEditor.h"
#include "dataentry/MainScreen.h"
#include "dataentry/MonthSelector.h"
#include "dataentry/SheetDisplay.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"
#include "runtime/Arena.h"
#include "runtime/ProgramEnd.h"

namespace dataentry {

void EndDataEntry() {
  popup::CloseWindow();
  SetBackground(0);
  console::ClrScr();
  runtime::Halt(0);
}

void Program() {
  runtime::InitArena(kDynamicMemory);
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

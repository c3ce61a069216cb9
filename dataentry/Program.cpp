#include "dataentry/Program.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/MainScreen.h"
#include "dataentry/MonthSelector.h"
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
  // The sheet and its editor follow here once they exist.
  EndDataEntry();
}

}  // namespace dataentry

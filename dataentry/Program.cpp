#include "dataentry/Program.h"

#include "console/Console.h"
#include "dataentry/Conveniences.h"
#include "dataentry/MainScreen.h"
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
  DrawMainScreen();
  // Until the month can be chosen, the main screen waits for Esc.
  while (console::ReadKey() != 27) {
  }
  EndDataEntry();
}

}  // namespace dataentry

#include "console/terminal/TerminalFrontEnd.h"
#include "dataentry/Program.h"
#include "runtime/ProgramEnd.h"

int main() {
  if (!console::terminal::Attach()) return 1;
  return runtime::Main(dataentry::Program);
}

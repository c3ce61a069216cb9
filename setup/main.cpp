// setup: asks which display adapter the machine has and writes the answer to qel.ini. The
// command line is not looked at.
#include "console/terminal/TerminalFrontEnd.h"
#include "runtime/ProgramEnd.h"
#include "setup/Program.h"

int main() {
  if (!console::terminal::Attach()) return 1;
  return runtime::Main(setup::Program);
}

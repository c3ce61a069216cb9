// setup: asks which display adapter the machine has and writes the answer to qel.ini. With no
// arguments it runs; --help and --version answer and end before the terminal is touched and
// without writing qel.ini.
#include "console/terminal/TerminalFrontEnd.h"
#include "console/terminal/pictures/Render.h"
#include "runtime/CommandLine.h"
#include "runtime/ProgramEnd.h"
#include "setup/Program.h"

namespace {

constexpr runtime::ProgramText kText = {
    "qel-setup",
    "Asks on a graphics screen which display adapter the machine has (1 Hercules,\n"
    "2 CGA, 3 EGA, 4 VGA, Esc for none) and writes the answer as one digit to qel.ini\n"
    "in the current directory.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (auto answered = runtime::AnswerCommandLine(argc, argv, kText)) return *answered;
  console::terminal::TerminalFrontEnd* terminal = console::terminal::Attach();
  if (terminal == nullptr) return 1;
  console::terminal::DrawPicturesWith(*terminal, console::terminal::pictures::kRenderer);
  // What is typed after the answer is for the shell.
  console::terminal::ReadOnlyWhatKeysNeed(*terminal);
  return runtime::Main(setup::Program);
}

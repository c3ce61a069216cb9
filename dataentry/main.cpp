// dataentry: the full-screen editor of the monthly notes. With no arguments it runs; --help and
// --version answer and end before the terminal is touched.
#include "console/terminal/TerminalFrontEnd.h"
#include "dataentry/Program.h"
#include "runtime/CommandLine.h"
#include "runtime/ProgramEnd.h"

namespace {

constexpr runtime::ProgramText kText = {
    "qel-dataentry",
    "The full-screen editor of QEL's monthly notes: pick a month on a grid, type over\n"
    "its twelve lines of 70 characters and save them to the month file QEL<Mon>.DAT\n"
    "(QELJan.DAT to QELDec.DAT) in the current directory.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (auto answered = runtime::AnswerCommandLine(argc, argv, kText)) return *answered;
  if (!console::terminal::Attach()) return 1;
  return runtime::Main(dataentry::Program);
}

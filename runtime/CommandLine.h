#pragma once
// The programs' command line. With no argument a program runs. "--help" and "--version" answer
// on standard output and end the program with 0; any other argument is a usage error: the usage
// on standard error and exit code 64 (EX_USAGE). Either way the answer comes before the
// terminal is touched or any file is opened, so asking never changes anything.
#include <optional>
#include <string_view>

namespace runtime {

struct ProgramText {
  std::string_view name;   // the installed command, "qel-setup"
  std::string_view about;  // what the program does, a few lines each ended by '\n'
};

// The exit code when the command line is answered here; nothing when the program is to run.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramText& text);

}  // namespace runtime

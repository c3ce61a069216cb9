#include "runtime/CommandLine.h"

#include <sysexits.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace runtime {
namespace {

std::string Usage(const ProgramText& text) {
  std::string usage = "Usage: " + std::string(text.name) + "\n       " + std::string(text.name) +
                      " --help | --version\n\n";
  usage += text.about;
  usage +=
      "\n"
      "  --help     show this help and end\n"
      "  --version  show the version and end\n"
      "\n"
      "The keys, files and exit codes: man " +
      std::string(text.name) + "\n";
  return usage;
}

std::string Version(const ProgramText& text) {
  return std::string(text.name) + " (QEL) " QEL_VERSION ", " QEL_DATE
                                  "\n"
                                  "Copyright " QEL_COPYRIGHT
                                  "\n"
                                  "Licence: Expat (MIT). There is NO WARRANTY.\n";
}

// Writes the answer whole; a failed write (a full disk, a closed pipe) is said on standard
// error and ends with EX_IOERR, never with a success that printed nothing.
int Answer(std::FILE* stream, const std::string& answer, const ProgramText& text, int exitCode) {
  const bool written = std::fwrite(answer.data(), 1, answer.size(), stream) == answer.size();
  if (written && std::fflush(stream) == 0) return exitCode;
  const int error = errno;
  std::fprintf(stderr, "%.*s: cannot write the answer: %s\n", static_cast<int>(text.name.size()),
               text.name.data(), std::strerror(error));
  return EX_IOERR;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramText& text) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") return Answer(stdout, Usage(text), text, EX_OK);
  if (argc == 2 && first == "--version") return Answer(stdout, Version(text), text, EX_OK);
  // The first argument that is not taken: "-h", or the "x" of "--help x".
  const bool known = first == "--help" || first == "--version";
  const std::string complaint =
      std::string(text.name) + ": unexpected argument '" + argv[known ? 2 : 1] + "'\n";
  return Answer(stderr, complaint + Usage(text), text, EX_USAGE);
}

}  // namespace runtime

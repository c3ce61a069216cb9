#pragma once
// The file layer: files by name in the current directory over file descriptors and errno, with
// the failure of every call handed back as a run-time error number (0 for success). The callers
// run the input/output check on each result (CheckIo), so a report names their own place.
//
// Reading: OpenInput, ReadInput, CloseInput. A directory cannot be opened for reading. Symbolic
// links are followed as FollowLinks.h says.
//
// Writing a file whole is Replace.h's.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ErrorNumbers.h"
#include "runtime/ProgramEnd.h"

namespace runtime {

// The input/output check: a non-zero number ends the program with the report at `where`.
inline void CheckIo(int number, Place where) {
  if (number != 0) RunError(number, where);
}

struct InputFile {
  int fd = -1;
};

// Opens `name` for reading: 0, or the error number of the failure (a directory gives 5).
int OpenInput(InputFile& file, std::string_view name);
// Reads up to `room` bytes into `into`: the count taken, 0 at the end of the file, or the error
// number negated.
int ReadInput(InputFile& file, std::uint8_t* into, int room);
// Closes the file: 0 or the error number.
int CloseInput(InputFile& file);

// Files copied from systems that do not tell letter case apart: when no file `name` exists in
// the current directory, a name there that differs from it only in ASCII letter case is taken
// instead: the one in all capitals, otherwise the smallest. Gives `name` itself when it exists,
// when there is no such name, and for names with a directory part.
std::string FindIgnoringCase(std::string_view name);

}  // namespace runtime

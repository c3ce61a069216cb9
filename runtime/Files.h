#pragma once
// The file layer: files by name in the current directory over file descriptors and errno, with
// the failure of every call handed back as a run-time error number (0 for success). The callers
// run the input/output check on each result (CheckIo), so a report names their own place.
//
// Reading: OpenInput, ReadInput, CloseInput. A directory cannot be opened for reading. Symbolic
// links are followed as FollowLinks.h says.
//
// Writing a file whole is Replace.h's.
#include <sys/stat.h>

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
  struct stat seen {};  // the file as StartSteadyRead found it
  bool steady = false;  // between StartSteadyRead and EndSteadyRead
  off_t at = 0;         // where the next read starts, while steady
};

// Opens `name` for reading: 0, or the error number of the failure (a directory gives 5).
int OpenInput(InputFile& file, std::string_view name);
// Reads up to `room` bytes into `into`: the count taken, 0 at the end of the file, or the error
// number negated.
int ReadInput(InputFile& file, std::uint8_t* into, int room);
// Closes the file: 0 or the error number.
int CloseInput(InputFile& file);

// A read beside another run's save that rewrites the file in place (Replace.h) sees one save or
// the other, without any lock a reader could hold: StartSteadyRead waits, until the deadline of
// the load's waits (Locks.h), while a writer holds the file, notes its state and goes back
// to its start; EndSteadyRead then tells whether what ReadInput gave between is one save's:
// nothing changed, no writer came, and, for a file changed so shortly before that a write may
// have been under way, its first bytes read again are those read (a save writes only those).
// One steady read at a time.
void StartSteadyRead(InputFile& file);
bool EndSteadyRead(InputFile& file);

// Files copied from systems that do not tell letter case apart: when no file `name` exists in
// the current directory, a name there that differs from it only in ASCII letter case is taken
// instead: the one in all capitals, otherwise the smallest. Gives `name` itself when it exists,
// when there is no such name, and for names with a directory part.
std::string FindIgnoringCase(std::string_view name);

}  // namespace runtime

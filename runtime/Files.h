#pragma once
// The file layer: files by name in the current directory over file descriptors and errno, with
// the failure of every call handed back as a run-time error number (0 for success). The callers
// run the input/output check on each result (CheckIo), so a report names their own place.
//
// Reading: OpenInput, ReadInput, CloseInput. A directory cannot be opened for reading.
//
// Writing replaces a file whole and never loses the old one:
//   runtime::Replacement file;
//   CheckIo(BeginReplace(file, "qel.ini"), QEL_PLACE);
//   CheckIo(WriteReplace(file, "3"), QEL_PLACE);
//   CheckIo(CommitReplace(file), QEL_PLACE);
// The bytes go to a temporary file in the same directory; CommitReplace syncs it, closes it and
// renames it over the old file, then syncs the directory. A failure at any step removes the
// temporary file and leaves the old file exactly as it was, and every later step of that
// replacement gives the same number again. An existing file without any write permission bit
// is read-only (5, even for root); a name that is not a regular file is 5. A symbolic link keeps
// being a link: the file it points to is replaced. The old file's permission bits, and its owner
// where the process may set it, carry over; a new file gets 0666 less the umask. A file with
// more than one hard link keeps its links: the new content is written whole to the temporary
// file first, then copied into the original. A writable file in a directory the process may not
// write (so no temporary file can stand beside it) is rewritten in place the same way, from the
// content kept in memory: room is reserved first, and the old bytes go back should it fail.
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

struct Replacement {
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  // A replacement left before its commit (the program ended meanwhile) removes its temporary
  // file; the old file stays.
  ~Replacement();

  enum class State { kIdle, kWriting, kFailed, kDone };
  State state = State::kIdle;
  int error = 0;          // the number of the failure, once failed
  std::string target;     // the file replaced, after following symbolic links
  std::string temporary;  // the temporary file's path while it exists
  int fd = -1;            // the temporary file while it is open
  bool copyInto = false;  // several hard links: copy into the original instead of renaming
  bool inPlace = false;   // no temporary file could be made: the content waits in memory
  std::string content;    // every byte written, for the copy into the original
};

// Starts replacing the file `name`: checks the old file and creates the temporary file.
int BeginReplace(Replacement& file, std::string_view name);
// Writes `bytes` to the replacement; a short write is 101.
int WriteReplace(Replacement& file, std::string_view bytes);
// Puts the new content in place of the old file.
int CommitReplace(Replacement& file);

}  // namespace runtime

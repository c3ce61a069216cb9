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
// WriteReplace gathers the bytes; CommitReplace writes them in one call to a temporary file of
// a random name in the same directory, syncs it, renames it over the old file, closes it and
// syncs the directory. A failure at any step before the rename removes the temporary file and
// leaves the old file exactly as it was, and every later step of that replacement gives the
// same number again.
//
// Symbolic links are followed as open() follows them for this user (FollowLinks.h): another
// user's link in a sticky directory open to all is refused (5), and what is written is decided
// on the file actually opened, never on a name looked up before. An existing file without any
// write permission bit is read-only (5, even for root); a name that is not a regular file is 5.
// The old file's permission bits, and its owner where the process may set it, carry over; a new
// file gets 0666 less the umask.
//
// Writers of one file take turns: the old file is held under an advisory lock from BeginReplace
// to the end of the commit, so saves at the same moment each leave the file whole, the last one
// winning. A writer also holds its temporary file locked while it exists; a replacement removes
// the temporary files of its file that no writer holds (left by a writer killed meanwhile).
//
// A file with more than one hard link keeps its links: the new content is written whole to the
// temporary file first (so the room is there), then into the original. A writable file in a
// directory the process may not write (so no temporary file can stand beside it) is rewritten in
// place the same way, from the content kept in memory: room is reserved first. Either way the
// new content goes in one write from the start of the file and only then is the file cut to its
// length, so an end in between leaves the new lines first; a failure puts the old bytes back.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ErrorNumbers.h"
#include "runtime/FollowLinks.h"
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
  Location where;         // the file replaced, links followed
  int oldFd = -1;         // the old file, open and locked, when there is one
  std::string temporary;  // the temporary file's name in where.directory while it exists
  int fd = -1;            // the temporary file while it is open
  bool copyInto = false;  // several hard links: copy into the original instead of renaming
  bool inPlace = false;   // no temporary file could be made: the content waits in memory
  std::string content;    // every byte written, for the one write of the commit
};

// Starts replacing the file `name`: checks the old file and creates the temporary file.
int BeginReplace(Replacement& file, std::string_view name);
// Adds `bytes` to the new content: 0, or the number of an earlier failure.
int WriteReplace(Replacement& file, std::string_view bytes);
// Writes the new content and puts it in place of the old file; a short write is 101.
int CommitReplace(Replacement& file);

}  // namespace runtime

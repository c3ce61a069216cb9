#pragma once
// Writing a file whole, one way for every file the programs write (the month file, its hang-up
// copy, qel.ini), so that a save finishes wherever the plain "create or truncate, write, close"
// would, and a failed save leaves the old file as it was:
//   runtime::Replacement file;
//   CheckIo(BeginReplace(file, "qel.ini"), QEL_PLACE);
//   CheckIo(WriteReplace(file, "3"), QEL_PLACE);
//   CheckIo(CommitReplace(file), QEL_PLACE);
//
// The new content is written to a temporary file beside the old one (Temporary.h), synced and
// renamed over it, where the directory takes a new file and the old file has one link, is no
// mount point, carries no access list and can be given to its owner, group, mode and extended
// attributes as it is (Attributes.h);
// otherwise, and whenever the rename itself is refused, the old file is rewritten in place
// (InPlace.h). Once the rename has put the new file in place the save has succeeded: a
// directory that cannot be opened or synced afterwards is no failure. A failure at any step
// before removes the temporary file and leaves the old file exactly as it was, and every later
// step of that replacement gives the same number again.
//
// No file written here is, for any moment, more open than the file it replaces: the temporary
// file is made private and then given the old file's owner, group and mode before a byte goes
// in; a new file gets the mode the plain create would give it (0666 less the umask), or less
// when the caller asks for less (the hang-up copy of a private month file).
//
// Symbolic links are followed as FollowLinks.h says. An existing file without any write
// permission bit is read-only (5, even for root); a name that is not a regular file is 5, unless
// the caller asks for devices to be written as the plain write writes them: then a character
// device (/dev/null, where a link throws the writes away) or a named pipe with a reader waiting
// takes the bytes in one write, with nothing renamed over it, and a pipe with no reader is 5,
// never a wait. In a sticky directory that everyone may write, a file of neither the user nor
// the directory's owner is 5, as the kernel's protected_regular rule has it.
//
// On a file system that does not tell letter case apart, the file keeps the spelling it has
// (QEL.INI stays QEL.INI when saved as qel.ini), as under the plain write.
//
// Writers of one file take turns under the lock of Locks.h, held from BeginReplace to the end of
// the commit.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "runtime/FollowLinks.h"

namespace runtime {

struct Replacement {
  Replacement() = default;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  // A replacement left before its commit (the program ended meanwhile) removes its temporary
  // file; the old file stays.
  ~Replacement();

  enum class State { kIdle, kWriting, kFailed, kDone };
  State state = State::kIdle;
  int error = 0;   // the number of the failure, once failed
  Location where;  // the file replaced, links followed
  int oldFd = -1;  // the old file, open and locked, when there is one
  bool oldReadable = false;
  std::string temporary;  // the temporary file's name in where.directory while it exists
  int fd = -1;            // the temporary file while it is open
  bool inPlace = false;   // the old file is rewritten in place instead of renamed over
  bool device = false;    // the old file is a device or a pipe, written as the plain write does
  std::string asked;      // the name the replacement was asked for
  std::string content;    // every byte written, for the one write of the commit
  bool damaged = false;   // a failed rewrite in place could not put the old bytes back whole
  // Set before BeginReplace, for a file that must never take another writer's place (the
  // hang-up copy; ReplaceOnly.h): with `onlyNew` the name must be free, with `onlyOver` only the
  // file overDevice/overInode may stand there. Any other file that stands there, or comes there
  // before the commit, stays (5, or 162 when it came at the rename).
  bool onlyNew = false;
  bool onlyOver = false;
  dev_t overDevice = 0;
  ino_t overInode = 0;
};

// Starts replacing the file `name`: checks the old file, takes its lock and, where it is to be
// renamed over, creates the temporary file. A new file gets at most the permission bits
// `mostOpen` (less the umask), an old one keeps its own bits less those not in `mostOpen`.
// `devices` says whether a device or a pipe of that name is written (setup's qel.ini) or
// refused (the month file and its copies).
enum class Devices { kRefused, kWritten };
int BeginReplace(Replacement& file, std::string_view name, mode_t mostOpen = 07777,
                 Devices devices = Devices::kRefused);
// Adds `bytes` to the new content: 0, or the number of an earlier failure.
int WriteReplace(Replacement& file, std::string_view bytes);
// Writes the new content and puts it in place of the old file; a short write is 101.
int CommitReplace(Replacement& file);

}  // namespace runtime

#pragma once
// Symbolic links followed as open() follows them for this user, with the kernel's rule for the
// sticky directories that everyone may write (like /tmp): a link there is followed only when it
// belongs to the user or to the directory's owner, so another user's link cannot send a save to
// a file of theirs choosing. The file layer walks the links itself, one at a time, and never
// lets the kernel follow one unchecked, in the directory parts of a name or a link's target as
// much as in the last part: it learns the directory and the name of the file that the last link
// names, which is where a replacement's temporary file must stand.
#include <fcntl.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace runtime {

enum class FileStep;  // the file layer's steps, for its fault seam

// True when `directory` (an open directory, or AT_FDCWD) is sticky and everyone may write it:
// the kernel's rules for links and for other users' files apply there. `owner` is set to the
// directory's owner.
bool IsStickyAndOpen(int directory, uid_t& owner);

// Where a name ends up once its links are followed: a directory and a name in it.
struct Location {
  Location() = default;
  Location(const Location&) = delete;
  Location& operator=(const Location&) = delete;
  ~Location() { Reset(); }
  void Reset();

  int directory = AT_FDCWD;  // an open directory (O_PATH), or the current directory
  std::string name;          // the last part, without '/'
  std::string path;          // the same as a path, for error numbers
  bool absent = false;       // no file stands there (the links end nowhere)
  bool refused = false;      // a link was refused by the rule for sticky directories
  bool special = false;      // what stands there is no regular file or directory, never opened
  mode_t kind = 0;           // the type (S_IFMT bits) of what stands there, once found
};

// Opens what `name` names with `flags` (O_NOFOLLOW is added: every link is checked here first).
// Each name is looked at before it is opened, so only a regular file or a directory is ever
// opened: a device or a named pipe (a tape that rewinds when opened, a watchdog that arms) is
// not, and gives EACCES with `special` set. The descriptor, or -1 with errno: ENOENT with
// `absent` set when no file stands at the end of the links, EACCES with `refused` set for a link
// the rule refuses.
int OpenFollowingLinks(FileStep step, std::string_view name, int flags, Location& where);

}  // namespace runtime

#pragma once
// Inside the file layer: the system calls it makes, each through the seam of FilesFaults.h and
// each repeated when a signal interrupts it, so an interrupted call is never reported.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

#include "runtime/FilesFaults.h"

namespace runtime::calls {

// The errno an armed fault gives this call of `step`, or 0 when none fires.
int TakeFault(FileStep step);

// openat with O_CLOEXEC added.
int OpenAt(FileStep step, int directory, const char* name, int flags, mode_t mode = 0);
// write, or pwrite at `at` when it is not negative.
ssize_t Write(FileStep step, int fd, const void* bytes, std::size_t count, off_t at = -1);
int Sync(FileStep step, int fd);
// On Linux a close that reports EINTR has closed the descriptor all the same: repeating it could
// close another file, so EINTR counts as success.
int Close(FileStep step, int fd);
int Truncate(FileStep step, int fd, off_t length);
int Stat(FileStep step, int fd, struct stat& info);
// fstatat of `name` in `directory`, never following a link.
int LookAt(FileStep step, int directory, const char* name, struct stat& info);
int Chown(FileStep step, int fd, uid_t owner, gid_t group);
int Chmod(FileStep step, int fd, mode_t mode);
int SetAttribute(FileStep step, int fd, const char* name, const void* value, std::size_t size);
// renameat; with `noReplace`, never over a file that stands at `to` (EEXIST), even one that
// comes there meanwhile.
int Rename(FileStep step, int directory, const char* from, const char* to, bool noReplace = false);
int Remove(FileStep step, int directory, const char* name);
// flock, waiting for the lock, or not (LOCK_NB) when `wait` is false.
int Lock(FileStep step, int fd, bool wait);
// fcntl with an open-file lock command (F_OFD_SETLK, F_OFD_GETLK).
int LockRange(FileStep step, int fd, int command, struct flock& range);

}  // namespace runtime::calls

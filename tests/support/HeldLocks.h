#pragma once
// Locks another program would hold on a month file or a copy while a test's save or load runs.
#include <fcntl.h>

namespace testsupport {

// Takes an open-file lock of `type` (F_RDLCK, F_WRLCK) on the whole file; fcntl's result.
inline int HoldLock(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &whole);
}

}  // namespace testsupport

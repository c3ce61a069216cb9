#pragma once
// Locks another program would hold on a month file or a copy while a test's save or load runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Takes an open-file lock of `type` (F_RDLCK, F_WRLCK) on the whole file; fcntl's result.
inline int HoldLock(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &whole);
}

// Another process that takes the writers' lock on the file `name` and then stops (SIGSTOP), as
// a run stopped in the middle of its save: its pid once it has stopped, or -1. End it with
// EndHolder.
inline pid_t HolderStoppedInItsSave(const char* name) {
  const pid_t holder = fork();
  if (holder < 0) return -1;
  if (holder == 0) {
    const int fd = open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0 || HoldLock(fd, F_WRLCK) != 0) _exit(1);
    raise(SIGSTOP);
    _exit(0);
  }
  int status = 0;
  if (waitpid(holder, &status, WUNTRACED) != holder || !WIFSTOPPED(status)) return -1;
  return holder;
}

inline void EndHolder(pid_t holder) {
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

}  // namespace testsupport

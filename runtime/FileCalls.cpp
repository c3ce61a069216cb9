/*
 * Makes the file layer's system calls, with armed faults able to stand in for them. InjectFault
 * adds to one shared list, and the wrappers ask TakeFault, by step, whether a fault is due; one
 * that fires gives -1 and its errno as a failed call would. Most wrappers go through Repeat, which
 * also retries on EINTR. Write and Close have their own handling, for partial writes and for a
 * descriptor that must not be closed twice.
 */
#include "runtime/FileCalls.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

namespace runtime {
namespace {

struct ArmedFault {
  FileStep step;
  int remaining;  // calls of the step still to pass before it fires
  int error;
};

std::vector<ArmedFault> armedFaults;

// Runs `call` until it is not interrupted; an armed fault stands in for it.
template <typename Call>
auto Repeat(FileStep step, Call call) {
  for (;;) {
    decltype(call()) result;
    if (const int fault = calls::TakeFault(step)) {
      errno = fault;
      result = -1;
    } else {
      result = call();
    }
    // An armed EINTR goes round like a real one: TakeFault has already erased it, so the next pass
    // can make the real call. Each pass counts as one more call of the step.
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

// `occurrence` counts from 1: with 3, two calls of the step pass and the third gets the fault.
void InjectFault(FileStep step, int occurrence, int error) {
  armedFaults.push_back(ArmedFault{step, occurrence, error});
}

void ClearFaults() {
  armedFaults.clear();
}

namespace calls {

int TakeFault(FileStep step) {
  // Each fault of the step counts down before one is chosen, so faults armed at 1 and 2 hit the
  // first and second calls. When two are due together, the one armed first fires and the other
  // waits for the next call.
  for (ArmedFault& fault : armedFaults) {
    if (fault.step == step) --fault.remaining;
  }
  for (auto it = armedFaults.begin(); it != armedFaults.end(); ++it) {
    if (it->step == step && it->remaining <= 0) {
      const int error = it->error;
      // SIGKILL cannot be caught, so no cleanup runs and the files stay as they are just before
      // this step.
      if (error == kEndProcessHere) raise(SIGKILL);
      // Erased before the stop, so a continued process does not meet it again; the 0 returned then
      // lets the real call go ahead.
      armedFaults.erase(it);
      if (error == kStopProcessHere) {
        raise(SIGSTOP);
        return 0;
      }
      return error;
    }
  }
  return 0;
}

int OpenAt(FileStep step, int directory, const char* name, int flags, mode_t mode) {
  return Repeat(step, [&] { return openat(directory, name, flags | O_CLOEXEC, mode); });
}

ssize_t Write(FileStep step, int fd, const void* bytes, std::size_t count, off_t at) {
  for (;;) {
    ssize_t result;
    const int fault = TakeFault(step);
    if (fault == kShortWrite) {
      // The bytes really are written, one fewer than asked: a count of 10 gives 9, so the caller
      // has to deal with the rest.
      const std::size_t part = count > 0 ? count - 1 : 0;
      result = at < 0 ? write(fd, bytes, part) : pwrite(fd, bytes, part, at);
    } else if (fault != 0) {
      errno = fault;
      result = -1;
    } else {
      result = at < 0 ? write(fd, bytes, count) : pwrite(fd, bytes, count, at);
    }
    if (result >= 0 || errno != EINTR) return result;
  }
}

int Sync(FileStep step, int fd) {
  return Repeat(step, [&] { return fsync(fd); });
}

int Close(FileStep step, int fd) {
  int result = close(fd);
  // An armed fault stands for what close reports; the descriptor is gone all the same, as on
  // Linux after every close.
  if (const int fault = TakeFault(step)) {
    errno = fault;
    result = -1;
  }
  return (result == 0 || errno == EINTR) ? 0 : -1;
}

int Truncate(FileStep step, int fd, off_t length) {
  return Repeat(step, [&] { return ftruncate(fd, length); });
}

int Stat(FileStep step, int fd, struct stat& info) {
  return Repeat(step, [&] { return fstat(fd, &info); });
}

int LookAt(FileStep step, int directory, const char* name, struct stat& info) {
  return Repeat(step, [&] { return fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW); });
}

int Chown(FileStep step, int fd, uid_t owner, gid_t group) {
  return Repeat(step, [&] { return fchown(fd, owner, group); });
}

int Chmod(FileStep step, int fd, mode_t mode) {
  return Repeat(step, [&] { return fchmod(fd, mode); });
}

// Flags of 0 create the attribute or replace its value.
int SetAttribute(FileStep step, int fd, const char* name, const void* value, std::size_t size) {
  return Repeat(step, [&] { return fsetxattr(fd, name, value, size, 0); });
}

int Rename(FileStep step, int directory, const char* from, const char* to, bool noReplace) {
  if (!noReplace) return Repeat(step, [&] { return renameat(directory, from, directory, to); });
  const int renamed = Repeat(step, [&] {
    return static_cast<int>(
        syscall(SYS_renameat2, directory, from, directory, to, RENAME_NOREPLACE));
  });
  // Only these two errors mean the flag is not supported; others, EEXIST among them, are the
  // answer itself.
  if (renamed == 0 || (errno != EINVAL && errno != ENOSYS)) return renamed;
  // A file system without the flag: a new link fails just as well where a file stands.
  if (linkat(directory, from, directory, to, 0) == 0) {
    // The link gave the file its new name first, so it has a name throughout.
    unlinkat(directory, from, 0);
    return 0;
  }
  // A file stands at `to`; going on to renameat would replace it.
  if (errno == EEXIST) return -1;
  // Nor links (FAT): the plain rename, as before.
  return Repeat(step, [&] { return renameat(directory, from, directory, to); });
}

int Remove(FileStep step, int directory, const char* name) {
  return Repeat(step, [&] { return unlinkat(directory, name, 0); });
}

// Without `wait`, a lock held elsewhere gives -1 with EWOULDBLOCK at once.
int Lock(FileStep step, int fd, bool wait) {
  return Repeat(step, [&] { return flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); });
}

// F_OFD_GETLK writes its answer into `range`: the conflicting lock, or F_UNLCK as the type when
// there is none. The open-file commands need l_pid to be 0 on entry.
int LockRange(FileStep step, int fd, int command, struct flock& range) {
  return Repeat(step, [&] { return fcntl(fd, command, &range); });
}

}  // namespace calls
}  // namespace runtime

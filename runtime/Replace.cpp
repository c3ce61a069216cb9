// Replacing a file whole: the steps of BeginReplace, WriteReplace and CommitReplace (Files.h).
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "runtime/FileCalls.h"
#include "runtime/Files.h"
#include "runtime/ProgramEnd.h"
#include "runtime/StaleTemporaries.h"

namespace runtime {
namespace {

// How often BeginReplace looks again when another writer put a new file in place while it
// waited for the lock, and how many random names a temporary file may try.
constexpr int kMostLookups = 100;
constexpr int kMostNames = 100;

// The path of `name` in the replaced file's directory, for error numbers.
std::string PathBeside(const Replacement& file, const std::string& name) {
  const std::size_t slash = file.where.path.find_last_of('/');
  return slash == std::string::npos ? name : file.where.path.substr(0, slash + 1) + name;
}

// Ends a replacement in failure: the temporary file goes (while still locked, so that no
// cleaner mistakes it for a dead writer's), and the old file is let go. When the removal fails
// the file stays, unlocked from then on, for the next replacement to remove.
int Fail(Replacement& file, int number) {
  if (!file.temporary.empty()) {
    calls::Remove(FileStep::kRemove, file.where.directory, file.temporary.c_str());
    file.temporary.clear();
  }
  if (file.fd >= 0) {
    close(file.fd);
    file.fd = -1;
  }
  if (file.oldFd >= 0) {
    close(file.oldFd);
    file.oldFd = -1;
  }
  file.state = Replacement::State::kFailed;
  file.error = number;
  return number;
}

int FailWith(Replacement& file, int err, const std::string& path) {
  return Fail(file, ErrorNumber(err, Io::kWrite, path));
}

// Eight letters or digits that nobody can guess beforehand.
std::string RandomPart() {
  static constexpr char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No random source yet (early boot): the clock and the process mixed, still not a
    // sequence another user could lay names in front of.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ULL ^
                             static_cast<unsigned long long>(getpid()) << 32 ^
                             static_cast<unsigned long long>(now.tv_sec);
    for (unsigned char& byte : bytes) {
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string part;
  for (unsigned char byte : bytes) part += kCharacters[byte % (sizeof kCharacters - 1)];
  return part;
}

// Creates a fresh temporary file beside the target, under a random name that no other file
// has (O_EXCL), and locks it for as long as it exists.
int CreateTemporary(Replacement& file) {
  for (int attempt = 0; attempt < kMostNames; ++attempt) {
    std::string name = "." + file.where.name + "." + RandomPart() + ".new";
    const int fd = calls::OpenAt(FileStep::kCreate, file.where.directory, name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return FailWith(file, errno, PathBeside(file, name));
    }
    // A cleaner that found it before the lock has removed it: make another.
    struct stat info {};
    if (calls::Lock(fd, true) != 0 || fstat(fd, &info) != 0 || info.st_nlink == 0) {
      close(fd);
      continue;
    }
    file.fd = fd;
    file.temporary = name;
    return 0;
  }
  return Fail(file, kGeneralFailure);
}

// Waits for the lock of the old file, which another writer holds while it saves. Between looks
// a pending Ctrl-C or ending signal acts (the console's break check), so that a lock held for
// long, even by a hostile user, cannot hold the program up for good.
int WaitForLock(int fd) {
  constexpr long kMostPauseNs = 20 * 1000 * 1000;  // 20 ms between looks, once it takes long
  long pauseNs = 1000 * 1000;
  for (;;) {
    if (calls::Lock(fd, false) == 0) return 0;
    if (errno != EWOULDBLOCK) return -1;
    CheckForBreak();
    const timespec pause{0, pauseNs};
    nanosleep(&pause, nullptr);
    pauseNs = std::min(pauseNs * 2, kMostPauseNs);
  }
}

// Opens and locks the old file, if there is one. Another writer may have put a new file in its
// place while this one waited for the lock: the name is then looked up again. 0 with oldFd set
// (or -1 with where.absent when there is no old file), or the error number.
int TakeOldFile(Replacement& file, std::string_view name, struct stat& old) {
  for (int lookup = 0; lookup < kMostLookups; ++lookup) {
    int fd = OpenFollowingLinks(FileStep::kOpenOld, name, O_RDWR | O_NONBLOCK, file.where);
    if (fd < 0 && errno == EACCES && !file.where.refused) {
      // A file that may be written but not read: replaced all the same, never rewritten in
      // place.
      fd = OpenFollowingLinks(FileStep::kOpenOld, name, O_WRONLY | O_NONBLOCK, file.where);
    }
    if (fd < 0) {
      if (errno == ENOENT && file.where.absent) return 0;  // a new file
      return FailWith(file, errno, file.where.path);
    }
    file.oldFd = fd;
    if (fstat(fd, &old) != 0) return FailWith(file, errno, file.where.path);
    if (!S_ISREG(old.st_mode)) return Fail(file, kAccessDenied);
    // No write bit at all is a read-only file, whoever runs the program.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Fail(file, kAccessDenied);
    if (WaitForLock(fd) != 0) return FailWith(file, errno, file.where.path);
    struct stat named {};
    if (fstatat(file.where.directory, file.where.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == old.st_ino && named.st_dev == old.st_dev) {
      if (fstat(fd, &old) != 0) return FailWith(file, errno, file.where.path);
      return 0;
    }
    close(fd);
    file.oldFd = -1;
  }
  return Fail(file, kGeneralFailure);
}

// Writes the new content into the old file itself, which has other links that must keep seeing
// it, or stands in a directory that takes no new file. The new content goes in one write from
// the start and only then is the file cut, so an end in between leaves the twelve new lines
// first; the old bytes are kept to put back should a step fail.
int RewriteInPlace(Replacement& file) {
  const int fd = file.oldFd;
  std::string old;
  for (;;) {
    char chunk[4096];
    const ssize_t count = pread(fd, chunk, sizeof chunk, static_cast<off_t>(old.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FailWith(file, errno == EBADF ? EACCES : errno, file.where.path);
    if (count == 0) break;
    old.append(chunk, static_cast<std::size_t>(count));
  }

  // Reserve the room first where the file system can, so a full disk shows before any byte of
  // the original changes.
  if (file.content.size() > old.size()) {
    int reserved;
    do {
      reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(file.content.size()));
    } while (reserved != 0 && errno == EINTR);
    if (reserved != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
      return FailWith(file, errno, file.where.path);
    }
  }

  const off_t length = static_cast<off_t>(file.content.size());
  int err = 0;
  const ssize_t written =
      calls::Write(FileStep::kCopyWrite, fd, file.content.data(), file.content.size(), 0);
  if (written < 0) {
    err = errno;
  } else if (static_cast<std::size_t>(written) != file.content.size()) {
    err = ENOSPC;
  } else if (calls::Truncate(FileStep::kCopyTruncate, fd, length) != 0) {
    err = errno;
  } else if (calls::Sync(FileStep::kCopySync, fd) != 0) {
    err = errno;
  }
  if (err == 0) return 0;

  // Put the old bytes back, in one write. Only a whole put-back is cut to the old length: a
  // failed one leaves the new content, whole, first in the file rather than a short piece of it.
  const ssize_t back = calls::Write(FileStep::kPutBack, fd, old.data(), old.size(), 0);
  if (back >= 0 && static_cast<std::size_t>(back) == old.size()) {
    if (ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
  } else if (back > 0) {
    // Part of the old bytes went back over the new: the new content again, whole.
    pwrite(fd, file.content.data(), file.content.size(), 0);
  }
  return FailWith(file, err, file.where.path);
}

int SyncDirectory(Replacement& file) {
  const int fd =
      calls::OpenAt(FileStep::kSyncDirectory, file.where.directory, ".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return FailWith(file, errno, file.where.path);
  const int synced = calls::Sync(FileStep::kSyncDirectory, fd);
  const int err = errno;
  close(fd);
  // A file system that cannot sync a directory says EINVAL: the rename stands as it is.
  if (synced != 0 && err != EINVAL && err != ENOTSUP) return FailWith(file, err, file.where.path);
  return 0;
}

// The end of a replacement that succeeded: the old file is let go, and with it the lock.
int Done(Replacement& file) {
  if (file.oldFd >= 0) {
    close(file.oldFd);
    file.oldFd = -1;
  }
  file.state = Replacement::State::kDone;
  return 0;
}

}  // namespace

Replacement::~Replacement() {
  if (!temporary.empty()) unlinkat(where.directory, temporary.c_str(), 0);
  if (fd >= 0) close(fd);
  if (oldFd >= 0) close(oldFd);
}

int BeginReplace(Replacement& file, std::string_view name) {
  // A size limit must show as a failed write (EFBIG), not end the process by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  file.state = Replacement::State::kIdle;
  file.content.clear();
  file.copyInto = false;
  file.inPlace = false;

  struct stat old {};
  if (const int number = TakeOldFile(file, name, old)) return number;
  const bool exists = file.oldFd >= 0;
  file.copyInto = exists && old.st_nlink > 1;
  RemoveStaleTemporaries(file.where.directory, file.where.name);

  if (const int number = CreateTemporary(file)) {
    // The directory refuses a new file, the file itself may be written (and read, for the
    // put-back): rewrite it in place.
    if (!exists || number != kAccessDenied) return number;
    const int fd = OpenFollowingLinks(FileStep::kOpenOld, name, O_RDWR | O_NONBLOCK, file.where);
    if (fd < 0) return number;
    // Still the file that was locked, or no rewrite in place.
    struct stat again {};
    if (fstat(fd, &again) != 0 || again.st_ino != old.st_ino || again.st_dev != old.st_dev ||
        WaitForLock(fd) != 0) {
      close(fd);
      return number;
    }
    file.oldFd = fd;
    file.state = Replacement::State::kWriting;
    file.error = 0;
    file.copyInto = true;
    file.inPlace = true;
    return 0;
  }
  if (exists) {
    // The owner first: changing it may clear the set-id bits that fchmod then puts back.
    if (fchown(file.fd, old.st_uid, old.st_gid) != 0) {
      if (fchown(file.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed to give the file away: it stays the process's own.
      }
    }
    if (fchmod(file.fd, old.st_mode & 07777) != 0) {
      return FailWith(file, errno, PathBeside(file, file.temporary));
    }
  }
  file.state = Replacement::State::kWriting;
  return 0;
}

int WriteReplace(Replacement& file, std::string_view bytes) {
  if (file.state != Replacement::State::kWriting) return file.error;
  file.content.append(bytes);
  return 0;
}

int CommitReplace(Replacement& file) {
  if (file.state != Replacement::State::kWriting) return file.error;
  if (file.inPlace) {
    if (const int number = RewriteInPlace(file)) return number;
    return Done(file);
  }
  const std::string temporaryPath = PathBeside(file, file.temporary);
  const ssize_t written =
      calls::Write(FileStep::kWrite, file.fd, file.content.data(), file.content.size());
  if (written < 0) return FailWith(file, errno, temporaryPath);
  // The disk took fewer bytes than were written to it: full.
  if (static_cast<std::size_t>(written) != file.content.size()) return Fail(file, kDiskFull);
  if (calls::Sync(FileStep::kSync, file.fd) != 0) return FailWith(file, errno, temporaryPath);

  if (file.copyInto) {
    // The whole new content is on the disk in the temporary file, so the room is there; give
    // that room back before the original grows into it.
    calls::Remove(FileStep::kRemove, file.where.directory, file.temporary.c_str());
    file.temporary.clear();
    close(file.fd);
    file.fd = -1;
    if (const int number = RewriteInPlace(file)) return number;
    return Done(file);
  }
  if (calls::Rename(FileStep::kRename, file.where.directory, file.temporary.c_str(),
                    file.where.name.c_str()) != 0) {
    return FailWith(file, errno, file.where.path);
  }
  file.temporary.clear();
  // Closed only now: until the rename its lock told cleaners that a writer holds it.
  const int fd = file.fd;
  file.fd = -1;
  if (calls::Close(FileStep::kClose, fd) != 0) return FailWith(file, errno, file.where.path);
  if (const int number = SyncDirectory(file)) return number;
  return Done(file);
}

}  // namespace runtime

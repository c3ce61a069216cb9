// The write policy of Replace.h: which files are renamed over and which rewritten in place, and
// the steps of BeginReplace, WriteReplace and CommitReplace.
#include "runtime/Replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "runtime/Attributes.h"
#include "runtime/ErrorNumbers.h"
#include "runtime/FileCalls.h"
#include "runtime/InPlace.h"
#include "runtime/Locks.h"
#include "runtime/PlainDevice.h"
#include "runtime/ReplaceOnly.h"
#include "runtime/StaleTemporaries.h"
#include "runtime/StayInPlace.h"
#include "runtime/StoredSpelling.h"
#include "runtime/Temporary.h"

namespace runtime {
namespace {

// How often BeginReplace looks again when another writer put a new file in place while it
// waited for the lock.
constexpr int kMostLookups = 100;

// The path of `name` in the replaced file's directory, for error numbers.
std::string PathBeside(const Replacement& file, const std::string& name) {
  const std::size_t slash = file.where.path.find_last_of('/');
  return slash == std::string::npos ? name : file.where.path.substr(0, slash + 1) + name;
}

// Ends a replacement in failure: the temporary file goes, and the old file is let go.
int Fail(Replacement& file, int number) {
  RemoveTemporary(file.where.directory, file.temporary, file.fd);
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

// The kernel's protected_regular rule, followed whatever the system sets: in a sticky
// directory that everyone may write, a file that belongs to neither the user nor the
// directory's owner is not opened for writing, so a file planted there cannot catch the notes.
bool PlantedInStickyDirectory(int directory, const struct stat& old) {
  uid_t owner = 0;
  return old.st_uid != geteuid() && IsStickyAndOpen(directory, owner) && old.st_uid != owner;
}

// Opens and locks the old file, if there is one. Another writer may have put a new file in its
// place while this one waited for the lock: the name is then looked up again. 0 with oldFd set
// (or -1 with where.absent when there is no old file), or the error number.
int TakeOldFile(Replacement& file, std::string_view name, struct stat& old, Devices devices) {
  // However often it looks again, one deadline for all its waits.
  const LockWaits waits;
  for (int lookup = 0; lookup < kMostLookups; ++lookup) {
    file.oldReadable = true;
    int fd = OpenFollowingLinks(FileStep::kOpenOld, name, O_RDWR | O_NONBLOCK, file.where);
    if (fd < 0 && file.where.special) {
      if (devices == Devices::kRefused) return Fail(file, kAccessDenied);
      if (const int number = OpenPlainDevice(file.where, file.oldFd)) return Fail(file, number);
      file.device = true;
      return 0;
    }
    if (fd < 0 && errno == EACCES && !file.where.refused) {
      // A file that may be written but not read.
      file.oldReadable = false;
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
    if (PlantedInStickyDirectory(file.where.directory, old)) return Fail(file, kAccessDenied);
    if (LockForWriting(fd) != 0) return FailWith(file, errno, file.where.path);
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

// The end of a replacement that succeeded: the old file is let go, and with it the lock.
int Done(Replacement& file) {
  if (file.oldFd >= 0) {
    close(file.oldFd);
    file.oldFd = -1;
  }
  file.state = Replacement::State::kDone;
  return 0;
}

// True when the name still stands for the old file held on oldFd.
bool StillNamed(const Replacement& file) {
  struct stat held {};
  struct stat named {};
  return file.oldFd >= 0 && fstat(file.oldFd, &held) == 0 &&
         fstatat(file.where.directory, file.where.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// Rewrites the old file in place, under the lock already held; the temporary file, if any, is
// gone first so that its room is free for the original to grow into. Another writer that let
// the file go for its rename just as this one took the lock may have put a new file under the
// name since (LetGoBeforeRename): that one is taken and rewritten instead, as the last save.
int CommitInPlace(Replacement& file) {
  RemoveTemporary(file.where.directory, file.temporary, file.fd);
  if (!StillNamed(file)) {
    if (file.oldFd >= 0) close(file.oldFd);
    file.oldFd = -1;
    struct stat old {};
    if (const int number = TakeOldFile(file, file.asked, old, Devices::kRefused)) return number;
    if (file.oldFd < 0) return Fail(file, kFileNotFound);
  }
  if (const int number = RewriteInPlace(file.oldFd, file.oldReadable, file.content, file.where.path,
                                        file.damaged)) {
    return Fail(file, number);
  }
  return Done(file);
}

// A disk or a quota with no room left.
bool IsFull(int err) {
  return err == ENOSPC || err == EDQUOT;
}

// A sync the file system does not support (EINVAL) is no failure.
bool SyncFailed(FileStep step, int fd) {
  return calls::Sync(step, fd) != 0 && errno != EINVAL && errno != ENOTSUP;
}

// The directory of a rename that took place, synced so that the new name survives a power cut.
// Nothing here can fail the save: the file holds the new content already.
void SyncDirectory(const Replacement& file) {
  const int fd =
      calls::OpenAt(FileStep::kSyncDirectory, file.where.directory, ".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  if (calls::Sync(FileStep::kSyncDirectory, fd) != 0) {
    // A directory that cannot be synced (EINVAL, EIO on the way): the rename stands.
  }
  close(fd);
}

// The old file is let go just before the rename: a FUSE file system (sshfs, exFAT, NTFS, bindfs)
// moves a file that is still open out of the way to a hidden name of its own rather than let a
// rename replace it, which leaves a moment with no file of that name and a copy of the old one
// behind. The writers' lock goes to the new file first (no one else knows it yet, so it is
// free), and a writer that was waiting for the old file finds the new one under the name and
// waits for that in turn.
void LetGoBeforeRename(Replacement& file) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(file.fd, F_OFD_SETLK, &whole) != 0) {
    // No locks on this file system: none was held on the old file either.
  }
  if (file.oldFd >= 0) {
    close(file.oldFd);
    file.oldFd = -1;
  }
}

}  // namespace

Replacement::~Replacement() {
  RemoveTemporary(where.directory, temporary, fd);
  if (oldFd >= 0) close(oldFd);
}

int BeginReplace(Replacement& file, std::string_view name, mode_t mostOpen, Devices devices) {
  // A size limit must show as a failed write (EFBIG), not end the process by a signal. A
  // handler of the program's own (the terminal's) passes the kernel's signal over itself, and
  // still acts on one sent from outside.
  struct sigaction sizeLimit {};
  if (sigaction(SIGXFSZ, nullptr, &sizeLimit) == 0 && sizeLimit.sa_handler == SIG_DFL) {
    std::signal(SIGXFSZ, SIG_IGN);
  }
  file.state = Replacement::State::kIdle;
  file.content.clear();
  file.inPlace = false;
  file.damaged = false;
  file.device = false;
  file.asked = std::string(name);

  struct stat old {};
  if (const int number = TakeOldFile(file, name, old, devices)) return number;
  if (!MayReplaceWhatStands(file, old)) return Fail(file, kAccessDenied);
  if (file.device) {
    file.state = Replacement::State::kWriting;
    return 0;
  }
  const bool exists = file.oldFd >= 0;
  if (exists && old.st_nlink == 1) {
    file.where.name = StoredSpelling(file.where.directory, file.where.name);
  }
  RemoveStaleTemporaries(file.where.directory, file.where.name);

  // A new file is created as the plain create would make it; a temporary file that is to stand
  // for an old one starts private, whatever the umask, until it carries the old file's owner.
  const mode_t mode = exists ? (old.st_mode & 07777 & mostOpen) : (0666 & mostOpen);
  file.fd =
      CreateTemporary(file.where.directory, file.where.name, exists ? 0600 : mode, file.temporary);
  if (file.fd < 0) {
    const int err = errno;
    // The directory takes no new file, or the disk no new inode, the file itself may be
    // written: rewrite it in place.
    if (exists && (err == EACCES || err == EPERM || IsFull(err))) {
      file.inPlace = true;
      file.state = Replacement::State::kWriting;
      return 0;
    }
    if (err == EEXIST) return Fail(file, kGeneralFailure);
    return FailWith(file, err, PathBeside(file, "." + file.where.name + ".new"));
  }
  if (exists) {
    file.inPlace = MustStayInPlace(file.where.directory, file.oldFd, old) ||
                   !CarryOwnerAndMode(file.fd, old, mode) || !CarryAttributes(file.oldFd, file.fd);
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
  if (file.device) {
    const int number = WritePlainDevice(file.oldFd, file.content, file.where.path);
    return number != 0 ? Fail(file, number) : Done(file);
  }
  if (file.fd < 0) return CommitInPlace(file);

  // The whole new content goes to the temporary file first, even for a rewrite in place, so that
  // a full disk shows there before the original changes.
  const std::string temporaryPath = PathBeside(file, file.temporary);
  const ssize_t written =
      calls::Write(FileStep::kWrite, file.fd, file.content.data(), file.content.size());
  // A disk too full for a second copy may still hold the new content in the old file's own
  // room, as the plain write would: it is rewritten in place, which reserves the room first and
  // leaves the old file whole when even that is short.
  if (written < 0 && IsFull(errno) && file.oldFd >= 0) return CommitInPlace(file);
  if (written < 0) return FailWith(file, errno, temporaryPath);
  // The disk took fewer bytes than were written to it: full.
  if (static_cast<std::size_t>(written) != file.content.size()) return Fail(file, kDiskFull);
  if (SyncFailed(FileStep::kSync, file.fd)) {
    if (IsFull(errno) && file.oldFd >= 0) return CommitInPlace(file);
    return FailWith(file, errno, temporaryPath);
  }
  if (file.inPlace) return CommitInPlace(file);

  const bool hadOld = file.oldFd >= 0;
  LetGoBeforeRename(file);
  if (RenameAsAsked(file) != 0) {
    const int err = errno;
    // Refused where the plain write would go through (a sticky directory, a mount point, a
    // rename across file systems): the old file is rewritten in place instead, taken again.
    if (hadOld && (err == EPERM || err == EBUSY || err == EXDEV || err == EACCES)) {
      return CommitInPlace(file);
    }
    return FailWith(file, err, file.where.path);
  }
  // The new file stands: the save has succeeded, whatever the close and the directory say. The
  // temporary file was closed only now since until the rename its lock told cleaners that a
  // writer holds it.
  file.temporary.clear();
  calls::Close(FileStep::kClose, file.fd);
  file.fd = -1;
  SyncDirectory(file);
  return Done(file);
}

}  // namespace runtime

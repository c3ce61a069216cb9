#include "runtime/InPlace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/ErrorNumbers.h"
#include "runtime/FileCalls.h"
#include "runtime/Locks.h"

namespace runtime {
namespace {

// A sync that the file system does not support (EINVAL) is no failure: the bytes are written.
bool SyncFailed(int fd) {
  return calls::Sync(FileStep::kCopySync, fd) != 0 && errno != EINVAL && errno != ENOTSUP;
}

// Where the file system reserves no room: true when the free room, or the blocks the file
// already holds at its start, take `length` bytes.
bool RoomFor(int fd, off_t length) {
  // The file's first hole: up to there the new bytes overwrite blocks it holds.
  const off_t hole = lseek(fd, 0, SEEK_HOLE);
  if (hole >= length) return true;
  struct statvfs disk {};
  if (fstatvfs(fd, &disk) != 0) return true;  // nothing known: the write will tell
  const unsigned long long blocks = geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
  const unsigned long long needed =
      static_cast<unsigned long long>(length - std::max<off_t>(hole, 0));
  return blocks * disk.f_frsize >= needed + disk.f_frsize;
}

// Before the first byte changes: 0 when the whole rewrite of `length` bytes can be written, or
// the errno of why not. A size limit (RLIMIT_FSIZE) would cut the write short; room is
// reserved where the file system can, and looked for where it cannot.
int CheckWritable(int fd, std::size_t length) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      length > limit.rlim_cur) {
    return EFBIG;
  }
  if (length == 0) return 0;
  int reserved;
  do {
    reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
  } while (reserved != 0 && errno == EINTR);
  if (reserved == 0) return 0;
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return errno;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return 0;  // the write will tell
  return RoomFor(fd, static_cast<off_t>(length)) ? 0 : ENOSPC;
}

// Reads the first `length` bytes of the file into `into` (fewer at its end): 0 or the errno.
int ReadHead(int fd, std::size_t length, std::string& into) {
  into.resize(length);
  std::size_t got = 0;
  while (got < length) {
    const ssize_t count = pread(fd, into.data() + got, length - got, static_cast<off_t>(got));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  into.resize(got);
  return 0;
}

bool Synced(int fd) {
  return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// After a failure part way, the old bytes back over the new ones and the file at its old
// length: true when that went through whole.
bool PutBack(int fd, const std::string& head, off_t oldLength) {
  const ssize_t back = calls::Write(FileStep::kPutBack, fd, head.data(), head.size(), 0);
  return back >= 0 && static_cast<std::size_t>(back) == head.size() &&
         ftruncate(fd, oldLength) == 0 && Synced(fd);
}

// How often a rewrite is made again when the file, read back, does not hold it whole.
constexpr int kMostRewrites = 10;

// True when the file holds exactly `content`, read back.
bool HoldsWhole(int fd, const std::string& content) {
  struct stat now {};
  std::string back;
  return fstat(fd, &now) == 0 && static_cast<std::size_t>(now.st_size) == content.size() &&
         ReadHead(fd, content.size(), back) == 0 && back == content;
}

int RewriteOnce(int fd, bool readable, const std::string& content, const std::string& path,
                bool& damaged) {
  damaged = false;
  struct stat old {};
  if (fstat(fd, &old) != 0) return ErrorNumber(errno, Io::kWrite, path);
  const std::size_t length = content.size();
  const std::size_t oldLength = static_cast<std::size_t>(old.st_size);

  // The put-back copy holds only the bytes the new content goes over: whatever lies beyond
  // stays untouched on the disk until the final cut.
  std::string head;
  if (readable) {
    if (const int err = ReadHead(fd, std::min(length, oldLength), head)) {
      return ErrorNumber(err, Io::kRead, path);
    }
  }
  if (const int err = CheckWritable(fd, length)) return ErrorNumber(err, Io::kWrite, path);

  // The new content in one write from the start; a file that grows shorter is synced before
  // it is cut, so that until the cut the old tail can still complete the old bytes put back.
  int err = 0;
  bool cut = false;
  const ssize_t written = calls::Write(FileStep::kCopyWrite, fd, content.data(), length, 0);
  if (written < 0) {
    err = errno;
  } else if (static_cast<std::size_t>(written) != length) {
    err = ENOSPC;
  } else if (oldLength > length && SyncFailed(fd)) {
    err = errno;
  } else if (calls::Truncate(FileStep::kCopyTruncate, fd, static_cast<off_t>(length)) != 0) {
    err = errno;
  } else if ((cut = oldLength > length, SyncFailed(fd))) {
    err = errno;
  }
  if (err == 0) return 0;
  const int number = ErrorNumber(err, Io::kWrite, path);
  if (written <= 0) return number;  // nothing of the file changed

  // The old bytes go back whole where they can: a write-only file gave none to keep, and after
  // the cut the old tail is gone.
  if (readable && !cut && PutBack(fd, head, old.st_size)) return number;
  // Neither whole: the new content again, whole rather than a piece of each, and the caller
  // told that the file may be damaged.
  damaged = true;
  if (pwrite(fd, content.data(), length, 0) == static_cast<ssize_t>(length) &&
      ftruncate(fd, static_cast<off_t>(length)) == 0) {
    Synced(fd);
  }
  return number;
}

}  // namespace

// Writers of one file meet unguarded where the lock is no one's (a reader holds a read lock) or
// where one went on past the lock's deadline while the other was stopped in its rewrite: the
// cut of one may then leave a piece of the other's lines. Each rewrite is read back and, when the
// file does not hold it whole, made again after a pause that grows, so that the last to end
// leaves its save whole.
int RewriteInPlace(int fd, bool readable, const std::string& content, const std::string& path,
                   bool& damaged) {
  for (int round = 1;; ++round) {
    const int number = RewriteOnce(fd, readable, content, path, damaged);
    if (number != 0 || !readable || round == kMostRewrites || HoldsWhole(fd, content)) {
      return number;
    }
    PauseAtRandom(100L * 1000 << round);
  }
}

}  // namespace runtime

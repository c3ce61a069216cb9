#include "runtime/InPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/ErrorNumbers.h"
#include "runtime/FileCalls.h"

namespace runtime {
namespace {

// A sync that the file system does not support (EINVAL) is no failure: the bytes are written.
bool SyncFailed(int fd) {
  return calls::Sync(FileStep::kCopySync, fd) != 0 && errno != EINVAL && errno != ENOTSUP;
}

}  // namespace

int RewriteInPlace(int fd, bool readable, const std::string& content, const std::string& path) {
  std::string old;
  while (readable) {
    char chunk[4096];
    const ssize_t count = pread(fd, chunk, sizeof chunk, static_cast<off_t>(old.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return ErrorNumber(errno, Io::kRead, path);
    if (count == 0) break;
    old.append(chunk, static_cast<std::size_t>(count));
  }

  if (content.size() > old.size() || !readable) {
    int reserved;
    do {
      reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(content.size()));
    } while (reserved != 0 && errno == EINTR);
    if (reserved != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
      return ErrorNumber(errno, Io::kWrite, path);
    }
  }

  int err = 0;
  const ssize_t written = calls::Write(FileStep::kCopyWrite, fd, content.data(), content.size(), 0);
  if (written < 0) {
    err = errno;
  } else if (static_cast<std::size_t>(written) != content.size()) {
    err = ENOSPC;
  } else if (calls::Truncate(FileStep::kCopyTruncate, fd, static_cast<off_t>(content.size())) !=
             0) {
    err = errno;
  } else if (SyncFailed(fd)) {
    err = errno;
  }
  if (err == 0) return 0;
  if (!readable) return ErrorNumber(err, Io::kWrite, path);

  // Put the old bytes back, in one write. Only a whole put-back is cut to the old length: a
  // failed one leaves the new content, whole, first in the file rather than a short piece of it.
  const ssize_t back = calls::Write(FileStep::kPutBack, fd, old.data(), old.size(), 0);
  if (back >= 0 && static_cast<std::size_t>(back) == old.size()) {
    if (ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
  } else if (back > 0) {
    // Part of the old bytes went back over the new: the new content again, whole, and synced
    // when it went. Nothing is left to try should that fail too; the save's failure is
    // reported either way.
    if (pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size())) {
      fsync(fd);
    }
  }
  return ErrorNumber(err, Io::kWrite, path);
}

}  // namespace runtime

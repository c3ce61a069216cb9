#include "runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "runtime/FileCalls.h"
#include "runtime/FollowLinks.h"
#include "runtime/LetterCase.h"
#include "runtime/Locks.h"
#include "runtime/StaleTemporaries.h"

namespace runtime {

namespace {

// The first bytes of the file as the steady read took them.
std::uint8_t head[4096];
int headLength = 0;

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A write marks the file changed as it begins, at the kernel's coarse clock: a file whose mark
// is older than this had no write under way when it was looked at.
constexpr long kSettledNs = 1000L * 1000 * 1000;

bool ChangedRecently(const struct stat& info) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const long long age =
      (now.tv_sec - info.st_ctim.tv_sec) * 1000000000LL + (now.tv_nsec - info.st_ctim.tv_nsec);
  return age >= 0 && age < kSettledNs;
}

// Keeps the first bytes a steady read takes, `count` of them read into `bytes` at file.at.
void NoteHead(InputFile& file, const std::uint8_t* bytes, ssize_t count) {
  if (file.at < static_cast<off_t>(sizeof head)) {
    const std::size_t take =
        std::min(static_cast<std::size_t>(count), sizeof head - static_cast<std::size_t>(file.at));
    std::memcpy(head + file.at, bytes, take);
    headLength = static_cast<int>(file.at + static_cast<off_t>(take));
  }
  file.at += count;
}

}  // namespace

// ---- Reading --------------------------------------------------------------------------------

int OpenInput(InputFile& file, std::string_view name) {
  // Opened without blocking so that a named pipe of that name cannot hang the open; only a
  // regular file is read: a directory, a pipe or a device (an endless /dev/zero) counts as a
  // file that cannot be opened.
  Location where;
  const int fd = OpenFollowingLinks(FileStep::kOpenRead, name, O_RDONLY | O_NONBLOCK, where);
  if (fd < 0) return ErrorNumber(errno, Io::kRead, where.path);
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    const int err = known ? EISDIR : errno;
    close(fd);
    return ErrorNumber(err, Io::kRead, where.path);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  return 0;
}

int ReadInput(InputFile& file, std::uint8_t* into, int room) {
  for (;;) {
    ssize_t count;
    if (const int fault = calls::TakeFault(FileStep::kRead)) {
      errno = fault;
      count = -1;
    } else {
      count = read(file.fd, into, static_cast<std::size_t>(room));
    }
    if (count >= 0) {
      if (file.steady) NoteHead(file, into, count);
      return static_cast<int>(count);
    }
    if (errno != EINTR) return -ErrorNumber(errno, Io::kRead);
  }
}

int CloseInput(InputFile& file) {
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) == 0 || errno == EINTR) return 0;
  return ErrorNumber(errno, Io::kRead);
}

void StartSteadyRead(InputFile& file) {
  WaitWhileWriterAtWork(file.fd);
  if (fstat(file.fd, &file.seen) != 0) file.seen = {};
  lseek(file.fd, 0, SEEK_SET);
  file.steady = true;
  file.at = 0;
  headLength = 0;
}

bool EndSteadyRead(InputFile& file) {
  file.steady = false;
  struct stat now {};
  if (fstat(file.fd, &now) != 0 || !SameState(now, file.seen) || WriterAtWork(file.fd)) {
    return false;
  }
  if (!ChangedRecently(file.seen)) return true;
  std::uint8_t again[sizeof head];
  ssize_t count;
  do {
    count = pread(file.fd, again, static_cast<std::size_t>(headLength), 0);
  } while (count < 0 && errno == EINTR);
  if (count != headLength || std::memcmp(again, head, static_cast<std::size_t>(count)) != 0) {
    return false;
  }
  return fstat(file.fd, &now) == 0 && SameState(now, file.seen) && !WriterAtWork(file.fd);
}

// ---- Names in any letter case ---------------------------------------------------------------

std::string FindIgnoringCase(std::string_view name) {
  std::string exact(name);
  if (exact.empty() || exact.find('/') != std::string::npos) return exact;
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0 || errno != ENOENT) return exact;
  std::string capitals = exact;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), CapitalLetter);

  // Another user's file is never preferred to one of the user's own; in a sticky directory that
  // everyone may write, a file of neither the user nor the directory's owner is no candidate at
  // all, as it could be planted there to catch the notes.
  uid_t directoryOwner = 0;
  const bool sticky = IsStickyAndOpen(AT_FDCWD, directoryOwner);
  DIR* directory = opendir(".");
  if (directory == nullptr) return exact;
  std::string best;
  bool bestIsOwn = false;
  // The same look serves the cleanup of the file's stale temporary files (StaleTemporaries.h).
  std::vector<std::string> temporaries;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view found(entry->d_name);
    if (MayBeTemporaryOf(found, exact)) temporaries.emplace_back(found);
    if (!SameIgnoringCase(found, exact)) continue;
    struct stat candidate {};
    if (fstatat(dirfd(directory), entry->d_name, &candidate, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool own = candidate.st_uid == geteuid();
    if (sticky && !own && candidate.st_uid != directoryOwner) continue;
    // Own files first; among equals the one in all capitals, otherwise the smallest.
    const bool better =
        best.empty() || (own && !bestIsOwn) ||
        (own == bestIsOwn && (found == capitals || (best != capitals && found < best)));
    if (better) {
      best = found;
      bestIsOwn = own;
    }
  }
  closedir(directory);
  NoteTemporariesSeen(AT_FDCWD, exact, std::move(temporaries));
  return best.empty() ? exact : best;
}

}  // namespace runtime

#include "runtime/Temporary.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "runtime/FileCalls.h"

namespace runtime {
namespace {

constexpr int kMostNames = 100;  // random names a temporary file may try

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

}  // namespace

int CreateTemporary(int directory, const std::string& forName, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < kMostNames; ++attempt) {
    std::string candidate = "." + forName + "." + RandomPart() + ".new";
    const int fd = calls::OpenAt(FileStep::kCreate, directory, candidate.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (calls::Lock(FileStep::kLockTemporary, fd, true) != 0 && errno != ENOLCK) {
      const int err = errno;
      unlinkat(directory, candidate.c_str(), 0);
      close(fd);
      errno = err;
      return -1;
    }
    struct stat info {};
    if (calls::Stat(FileStep::kCheckTemporary, fd, info) != 0) {
      const int err = errno;
      unlinkat(directory, candidate.c_str(), 0);
      close(fd);
      errno = err;
      return -1;
    }
    // A cleaner that found it before the lock has removed it: make another.
    if (info.st_nlink == 0) {
      close(fd);
      continue;
    }
    name = candidate;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

bool CarryOwnerAndMode(int fd, const struct stat& old, mode_t mode) {
  struct stat now {};
  if (calls::Stat(FileStep::kCheckTemporary, fd, now) != 0) return false;
  // A new file that is not the process's own belongs to whom the file system says (a view that
  // shows every file as one user's, root squashed to nobody): what owner the file below it gets
  // cannot be seen, so it cannot be known to stand for the old one.
  if (now.st_uid != geteuid()) return false;
  // The owner is given only where the new file does not have it already: a view that shows
  // every file as one user's would pass the change on to the file below it and give that away,
  // and a file system that keeps no owners refuses the call (ENOSYS) though nothing is to be
  // changed. Changing the owner may clear the set-id bits that the mode then puts back.
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (calls::Chown(FileStep::kCarryOwner, fd, old.st_uid, old.st_gid) != 0 &&
        calls::Chown(FileStep::kCarryOwner, fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not allowed to give the group either: checked below.
    }
    if (calls::Stat(FileStep::kCheckTemporary, fd, now) != 0 || now.st_uid != old.st_uid ||
        now.st_gid != old.st_gid) {
      return false;
    }
  }
  // Until the mode is set the file stays private, open to its owner alone. A mode the file
  // already has needs no call (FAT has one mode for every file, and no fchmod).
  if ((now.st_mode & 07777) == (mode & 07777)) return true;
  if (calls::Chmod(FileStep::kCarryMode, fd, mode & 07777) == 0) return true;
  // A file system that keeps no modes (ENOSYS) shows every file with the one mode it has: a new
  // file that shows the old one's stands for it, however much less the caller asked for.
  const bool noModes = errno == ENOSYS;
  return calls::Stat(FileStep::kCheckTemporary, fd, now) == 0 &&
         ((now.st_mode & 07777) == (mode & 07777) ||
          (noModes && (now.st_mode & 07777) == (old.st_mode & 07777)));
}

void RemoveTemporary(int directory, std::string& name, int& fd) {
  if (!name.empty()) {
    calls::Remove(FileStep::kRemove, directory, name.c_str());
    name.clear();
  }
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

}  // namespace runtime

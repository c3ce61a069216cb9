#include "runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/FileCalls.h"
#include "runtime/FollowLinks.h"

namespace runtime {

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
    if (count >= 0) return static_cast<int>(count);
    if (errno != EINTR) return -ErrorNumber(errno, Io::kRead);
  }
}

int CloseInput(InputFile& file) {
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) == 0 || errno == EINTR) return 0;
  return ErrorNumber(errno, Io::kRead);
}

// ---- Names in any letter case ---------------------------------------------------------------

std::string FindIgnoringCase(std::string_view name) {
  std::string exact(name);
  if (exact.empty() || exact.find('/') != std::string::npos) return exact;
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0 || errno != ENOENT) return exact;
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; };
  std::string capitals = exact;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), upper);

  // Another user's file is never preferred to one of the user's own; in a sticky directory that
  // everyone may write, a file of neither the user nor the directory's owner is no candidate at
  // all, as it could be planted there to catch the notes.
  uid_t directoryOwner = 0;
  const bool sticky = IsStickyAndOpen(AT_FDCWD, directoryOwner);
  DIR* directory = opendir(".");
  if (directory == nullptr) return exact;
  std::string best;
  bool bestIsOwn = false;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view found(entry->d_name);
    if (found.size() != exact.size()) continue;
    if (!std::equal(found.begin(), found.end(), exact.begin(),
                    [&](char a, char b) { return lower(a) == lower(b); })) {
      continue;
    }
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
  return best.empty() ? exact : best;
}

}  // namespace runtime

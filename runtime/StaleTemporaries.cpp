#include "runtime/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/FileCalls.h"

namespace runtime {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Removes `entry` if it is a regular file that no writer holds locked. The lock is taken first
// and kept while the name is removed, and the name must still be the file locked, so a writer
// that has just made it (and locks it next) finds it gone and makes another.
void RemoveIfStale(int directory, const char* entry) {
  int fd = openat(directory, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    fd = openat(directory, entry, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) return;
  struct stat held {};
  struct stat named {};
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && calls::Lock(fd, false) == 0 &&
      fstatat(directory, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
      named.st_dev == held.st_dev) {
    unlinkat(directory, entry, 0);
  }
  close(fd);
}

}  // namespace

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  static const std::string kEnd = ".new";
  const std::size_t start = name.size() + 2;  // "." name "."
  if (entry.size() <= start + kEnd.size()) return false;
  if (entry[0] != '.' || entry.compare(1, name.size(), name) != 0 || entry[start - 1] != '.') {
    return false;
  }
  if (entry.compare(entry.size() - kEnd.size(), kEnd.size(), kEnd) != 0) return false;
  return std::all_of(entry.begin() + static_cast<long>(start),
                     entry.end() - static_cast<long>(kEnd.size()), IsNameCharacter);
}

void RemoveStaleTemporaries(int directory, const std::string& name) {
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(folder)) {
    if (IsTemporaryOf(entry->d_name, name)) RemoveIfStale(dirfd(folder), entry->d_name);
  }
  closedir(folder);
}

}  // namespace runtime

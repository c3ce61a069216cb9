#include "runtime/StoredSpelling.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace runtime {
namespace {

char OtherCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsFile(int directory, const char* name, const struct stat& file) {
  struct stat found {};
  return fstatat(directory, name, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
         found.st_ino == file.st_ino && found.st_dev == file.st_dev;
}

}  // namespace

std::string StoredSpelling(int directory, const std::string& name, const struct stat& file) {
  std::string swapped = name;
  std::transform(swapped.begin(), swapped.end(), swapped.begin(), OtherCase);
  // No letters, or a directory that tells the two apart: the name is the file's own.
  if (swapped == name || !IsFile(directory, swapped.c_str(), file)) return name;
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return name;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    close(fd);
    return name;
  }
  std::string stored = name;
  while (const dirent* entry = readdir(folder)) {
    const std::string found(entry->d_name);
    if (found.size() != name.size() ||
        !std::equal(found.begin(), found.end(), name.begin(),
                    [](char a, char b) { return Lower(a) == Lower(b); })) {
      continue;
    }
    if (IsFile(dirfd(folder), entry->d_name, file)) {
      stored = found;
      break;
    }
  }
  closedir(folder);
  return stored;
}

}  // namespace runtime

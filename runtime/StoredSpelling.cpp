#include "runtime/StoredSpelling.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

bool Exists(int directory, const char* name) {
  struct stat found {};
  return fstatat(directory, name, &found, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

std::string StoredSpelling(int directory, const std::string& name) {
  std::string swapped = name;
  std::transform(swapped.begin(), swapped.end(), swapped.begin(), OtherCase);
  // No letters, or a directory that tells the two apart and holds no file of the other name.
  if (swapped == name || !Exists(directory, swapped.c_str())) return name;
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return name;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    close(fd);
    return name;
  }
  // The name itself where the directory holds it (two files that differ in letter case only,
  // where case tells them apart); otherwise the one entry the name opens. Inode numbers cannot
  // tell: a FUSE file system gives each spelling a node of its own.
  std::string stored;
  while (const dirent* entry = readdir(folder)) {
    const std::string found(entry->d_name);
    if (found == name) {
      stored = name;
      break;
    }
    if (stored.empty() && found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(),
                   [](char a, char b) { return Lower(a) == Lower(b); })) {
      stored = found;
    }
  }
  closedir(folder);
  return stored.empty() ? name : stored;
}

}  // namespace runtime

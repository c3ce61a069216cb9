#include "runtime/StoredSpelling.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/LetterCase.h"

namespace runtime {
namespace {

char OtherCase(char c) {
  return c == SmallLetter(c) ? CapitalLetter(c) : SmallLetter(c);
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
    if (stored.empty() && SameIgnoringCase(found, name)) {
      stored = found;
    }
  }
  closedir(folder);
  return stored.empty() ? name : stored;
}

}  // namespace runtime

#include "runtime/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <tuple>

#include "runtime/Deferred.h"
#include "runtime/FileCalls.h"
#include "runtime/FollowLinks.h"
#include "runtime/LetterCase.h"

namespace runtime {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The directories (device, inode) and names looked through in this run.
std::set<std::tuple<dev_t, ino_t, std::string>> scanned;

// What another look through a directory (device, inode) found for a name in small letters.
std::map<std::tuple<dev_t, ino_t, std::string>, std::vector<std::string>> seen;

// True when `middle` is ".save" or ".save.<digits>": the copies kept beside a file.
bool IsCopySuffix(const std::string& middle) {
  static const std::string kSave = ".save";
  if (middle.compare(0, kSave.size(), kSave) != 0) return false;
  if (middle.size() == kSave.size()) return true;
  return middle.size() > kSave.size() + 1 && middle[kSave.size()] == '.' &&
         std::all_of(middle.begin() + static_cast<long>(kSave.size() + 1), middle.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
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
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
      calls::Lock(FileStep::kLockTemporary, fd, false) == 0 &&
      fstatat(directory, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
      named.st_dev == held.st_dev) {
    unlinkat(directory, entry, 0);
  }
  close(fd);
}

}  // namespace

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  static const std::string kEnd = ".new";
  if (entry.size() <= name.size() + 2 + kEnd.size()) return false;
  if (entry[0] != '.' || entry.compare(1, name.size(), name) != 0) return false;
  if (entry.compare(entry.size() - kEnd.size(), kEnd.size(), kEnd) != 0) return false;
  // "." name [copy suffix] "." random ".new"
  const std::size_t randomEnd = entry.size() - kEnd.size();
  const std::size_t dot = entry.find_last_of('.', randomEnd - 1);
  if (dot == std::string::npos || dot < name.size() + 1 || dot + 1 >= randomEnd) return false;
  const std::string middle = entry.substr(name.size() + 1, dot - name.size() - 1);
  if (!middle.empty() && !IsCopySuffix(middle)) return false;
  return std::all_of(entry.begin() + static_cast<long>(dot + 1),
                     entry.begin() + static_cast<long>(randomEnd), IsNameCharacter);
}

void RemoveStaleTemporariesOf(std::string_view name) {
  Location where;
  const int fd = OpenFollowingLinks(FileStep::kLookUp, name, O_RDONLY | O_NONBLOCK, where);
  if (fd >= 0) close(fd);
  if (fd >= 0 || where.absent || errno == EACCES) {
    if (!where.refused) RemoveStaleTemporaries(where.directory, where.name);
  }
}

void RemoveStaleTemporariesLater(std::string_view name) {
  DeferWork([kept = std::string(name)] { RemoveStaleTemporariesOf(kept); });
}

bool MayBeTemporaryOf(std::string_view entry, std::string_view name) {
  static constexpr std::string_view kEnd = ".new";
  return entry.size() > name.size() + 1 + kEnd.size() && entry[0] == '.' &&
         entry.substr(entry.size() - kEnd.size()) == kEnd &&
         InSmallLetters(entry.substr(1, name.size())) == InSmallLetters(name);
}

void NoteTemporariesSeen(int directory, const std::string& name, std::vector<std::string> entries) {
  struct stat folderInfo {};
  if (fstatat(directory, "", &folderInfo, AT_EMPTY_PATH) != 0) return;
  seen[{folderInfo.st_dev, folderInfo.st_ino, InSmallLetters(name)}] = std::move(entries);
}

void ForgetStaleTemporaryScans() {
  scanned.clear();
  seen.clear();
}

void RemoveStaleTemporaries(int directory, const std::string& name) {
  struct stat folderInfo {};
  if (fstatat(directory, "", &folderInfo, AT_EMPTY_PATH) != 0) return;
  if (!scanned.emplace(folderInfo.st_dev, folderInfo.st_ino, name).second) return;
  const auto found = seen.find({folderInfo.st_dev, folderInfo.st_ino, InSmallLetters(name)});
  if (found != seen.end()) {
    for (const std::string& entry : found->second) {
      if (IsTemporaryOf(entry, name)) RemoveIfStale(directory, entry.c_str());
    }
    return;
  }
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

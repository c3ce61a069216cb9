#include "runtime/FollowLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/FileCalls.h"

namespace runtime {
namespace {

constexpr int kMostLinks = 40;  // as the kernel allows, then ELOOP

// The kernel's rule: in a sticky directory that everyone may write, a link is followed only
// when it belongs to the user or to the directory's owner.
bool MayFollow(int directory, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  uid_t owner = 0;
  return !IsStickyAndOpen(directory, owner) || owner == link.st_uid;
}

// Opens the directory `path`, read relative to `base`, as an O_PATH descriptor, one part at a
// time: a link among the parts is followed by hand under the rule above, counted in `links`.
// -1 with errno on failure.
int OpenDirectory(int base, const std::string& path, int& links) {
  int current;
  do {
    current = openat(path[0] == '/' ? AT_FDCWD : base, path[0] == '/' ? "/" : ".",
                     O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (current < 0 && errno == EINTR);
  if (current < 0) return -1;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::string part =
        path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    at = slash == std::string::npos ? path.size() : slash + 1;
    if (part.empty() || part == ".") continue;
    int next;
    do {
      next = openat(current, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    } while (next < 0 && errno == EINTR);
    struct stat info {};
    if (next < 0 || fstat(next, &info) != 0) {
      const int err = errno;
      if (next >= 0) close(next);
      close(current);
      errno = err;
      return -1;
    }
    if (S_ISLNK(info.st_mode)) {
      close(next);
      std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
      const ssize_t length = readlinkat(current, part.c_str(), text.data(), text.size());
      int err = 0;
      if (++links > kMostLinks) {
        err = ELOOP;
      } else if (!MayFollow(current, info)) {
        err = EACCES;
      } else if (length <= 0 || static_cast<std::size_t>(length) == text.size()) {
        err = length < 0 ? errno : ENOENT;
      }
      if (err == 0) {
        text.resize(static_cast<std::size_t>(length));
        next = OpenDirectory(current, text, links);
        if (next < 0) err = errno;
      }
      if (err != 0) {
        close(current);
        errno = err;
        return -1;
      }
    } else if (!S_ISDIR(info.st_mode)) {
      close(next);
      close(current);
      errno = ENOTDIR;
      return -1;
    }
    close(current);
    current = next;
  }
  return current;
}

// Moves `where` to `target`, read relative to the directory where it stands: the directory
// part of `target` (if any) becomes the directory, its last part the name. -1 with errno when
// that directory cannot be opened.
int MoveTo(Location& where, const std::string& target, int& links) {
  const std::size_t slash = target.find_last_of('/');
  if (slash == std::string::npos) {
    where.name = target;
    return 0;
  }
  const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
  const int opened = OpenDirectory(where.directory, folder, links);
  if (opened < 0) {
    if (errno == EACCES) where.refused = true;
    return -1;
  }
  if (where.directory >= 0) close(where.directory);
  where.directory = opened;
  where.name = slash + 1 < target.size() ? target.substr(slash + 1) : ".";
  return 0;
}

// The path of a link's target as a path from where the walk began, for error numbers.
std::string PathOfTarget(const std::string& linkPath, const std::string& target) {
  const std::size_t slash = linkPath.find_last_of('/');
  if (target[0] == '/' || slash == std::string::npos) return target;
  return linkPath.substr(0, slash + 1) + target;
}

}  // namespace

bool IsStickyAndOpen(int directory, uid_t& owner) {
  struct stat folder {};
  if (fstatat(directory, "", &folder, AT_EMPTY_PATH) != 0) return false;
  owner = folder.st_uid;
  constexpr mode_t kStickyAndOpen = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kStickyAndOpen) == kStickyAndOpen;
}

void Location::Reset() {
  if (directory >= 0) close(directory);
  directory = AT_FDCWD;
  name.clear();
  path.clear();
  absent = false;
  refused = false;
  special = false;
  kind = 0;
}

int OpenFollowingLinks(FileStep step, std::string_view name, int flags, Location& where) {
  where.Reset();
  if (name.empty()) {
    where.absent = true;
    errno = ENOENT;
    return -1;
  }
  where.path = std::string(name);
  int links = 0;
  if (MoveTo(where, where.path, links) != 0) return -1;
  for (; links <= kMostLinks; ++links) {
    struct stat link {};
    // The look is the step a test's fault stands in for; the open after it is the same step's.
    if (calls::LookAt(step, where.directory, where.name.c_str(), link) != 0) {
      if (errno == ENOENT) where.absent = true;
      return -1;
    }
    where.kind = link.st_mode & S_IFMT;
    if (!S_ISLNK(link.st_mode)) {
      if (!S_ISREG(link.st_mode) && !S_ISDIR(link.st_mode)) {
        where.special = true;
        errno = EACCES;
        return -1;
      }
      int fd;
      do {
        fd = openat(where.directory, where.name.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0 && errno == ENOENT) where.absent = true;
      if (fd < 0 && errno != ELOOP) return -1;
      struct stat opened {};
      if (fd >= 0 && fstat(fd, &opened) == 0 && opened.st_ino == link.st_ino &&
          opened.st_dev == link.st_dev) {
        return fd;
      }
      // It changed between the look and the open: look again.
      if (fd >= 0) close(fd);
      continue;
    }
    // The last part is a link: checked, read, and followed by hand.
    if (!MayFollow(where.directory, link)) {
      where.refused = true;
      errno = EACCES;
      return -1;
    }
    std::string text(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
    const ssize_t length =
        readlinkat(where.directory, where.name.c_str(), text.data(), text.size());
    if (length < 0) return -1;
    if (static_cast<std::size_t>(length) == text.size()) {
      errno = ENAMETOOLONG;  // it grew meanwhile
      return -1;
    }
    text.resize(static_cast<std::size_t>(length));
    if (text.empty()) {
      errno = ENOENT;
      return -1;
    }
    where.path = PathOfTarget(where.path, text);
    if (MoveTo(where, text, links) != 0) return -1;
  }
  errno = ELOOP;
  return -1;
}

}  // namespace runtime

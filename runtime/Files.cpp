#include "runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "runtime/FilesFaults.h"

namespace runtime {
namespace {

// ---- The seam -------------------------------------------------------------------------------

struct ArmedFault {
  FileStep step;
  int remaining;  // calls of the step still to pass before it fires
  int error;
};

std::vector<ArmedFault> armedFaults;

// The errno an armed fault gives this call of `step`, or 0 when none fires.
int TakeFault(FileStep step) {
  for (ArmedFault& fault : armedFaults) {
    if (fault.step == step) --fault.remaining;
  }
  for (auto it = armedFaults.begin(); it != armedFaults.end(); ++it) {
    if (it->step == step && it->remaining <= 0) {
      const int error = it->error;
      armedFaults.erase(it);
      return error;
    }
  }
  return 0;
}

// ---- System calls: an interrupted call is repeated, never reported ------------------------

int OpenFile(FileStep step, const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    int result;
    if (const int fault = TakeFault(step)) {
      errno = fault;
      result = -1;
    } else {
      result = open(path, flags | O_CLOEXEC, mode);
    }
    if (result >= 0 || errno != EINTR) return result;
  }
}

ssize_t WriteFile(FileStep step, int fd, const void* bytes, std::size_t count, off_t at = -1) {
  for (;;) {
    ssize_t result;
    const int fault = TakeFault(step);
    if (fault == kShortWrite) {
      const std::size_t part = count > 0 ? count - 1 : 0;
      result = at < 0 ? write(fd, bytes, part) : pwrite(fd, bytes, part, at);
    } else if (fault != 0) {
      errno = fault;
      result = -1;
    } else {
      result = at < 0 ? write(fd, bytes, count) : pwrite(fd, bytes, count, at);
    }
    if (result >= 0 || errno != EINTR) return result;
  }
}

int Repeat(FileStep step, int (*call)(int), int fd) {
  for (;;) {
    int result;
    if (const int fault = TakeFault(step)) {
      errno = fault;
      result = -1;
    } else {
      result = call(fd);
    }
    if (result == 0 || errno != EINTR) return result;
  }
}

int SyncFile(FileStep step, int fd) {
  return Repeat(step, fsync, fd);
}

// On Linux a close that reports EINTR has closed the descriptor all the same: repeating it
// could close another file, so EINTR counts as success.
int CloseFile(FileStep step, int fd) {
  int result;
  if (const int fault = TakeFault(step)) {
    errno = fault;
    result = -1;
  } else {
    result = close(fd);
  }
  return (result == 0 || errno == EINTR) ? 0 : -1;
}

int StatusOf(const char* path, struct stat& info, bool followLinks) {
  for (;;) {
    const int result = followLinks ? stat(path, &info) : lstat(path, &info);
    if (result == 0 || errno != EINTR) return result;
  }
}

// ---- Paths ----------------------------------------------------------------------------------

// The directory part of `path` ("." when it has none).
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from `name` to the path of the file they end at, which need not exist
// (a new file is then made there). 0 or the error number.
int FollowLinks(std::string_view name, std::string& resolved) {
  constexpr int kMostLinks = 40;  // as the kernel allows, then ELOOP
  std::string path(name);
  for (int links = 0;; ++links) {
    struct stat info {};
    if (StatusOf(path.c_str(), info, false) != 0) {
      if (errno == ENOENT) break;
      return ErrorNumber(errno, Io::kWrite, path);
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (links == kMostLinks) return ErrorNumber(ELOOP, Io::kWrite, path);
    std::vector<char> text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return ErrorNumber(errno, Io::kWrite, path);
    if (static_cast<std::size_t>(length) == text.size()) {
      return ErrorNumber(ENAMETOOLONG, Io::kWrite, path);  // it grew meanwhile
    }
    std::string link(text.data(), static_cast<std::size_t>(length));
    if (link.empty()) return ErrorNumber(ENOENT, Io::kWrite, path);
    if (link[0] == '/' || path.find('/') == std::string::npos) {
      path = link;
    } else {
      path = DirectoryOf(path) + "/" + link;
    }
  }
  resolved = path;
  return 0;
}

// ---- Replacement steps ----------------------------------------------------------------------

// Ends a replacement in failure: the temporary file goes, the old file was never touched.
int Fail(Replacement& file, int number) {
  if (file.fd >= 0) {
    close(file.fd);
    file.fd = -1;
  }
  if (!file.temporary.empty()) {
    unlink(file.temporary.c_str());
    file.temporary.clear();
  }
  file.state = Replacement::State::kFailed;
  file.error = number;
  return number;
}

int FailWith(Replacement& file, int err, const std::string& path) {
  return Fail(file, ErrorNumber(err, Io::kWrite, path));
}

// Creates a fresh temporary file beside the target.
int CreateTemporary(Replacement& file) {
  static unsigned serial = 0;
  const std::string directory = DirectoryOf(file.target);
  const std::string prefix =
      (directory == "." && file.target.find('/') == std::string::npos ? std::string()
                                                                      : directory + "/") +
      "." + BaseOf(file.target) + ".";
  for (int attempt = 0;; ++attempt) {
    std::string path = prefix + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".new";
    const int fd = OpenFile(FileStep::kCreate, path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      file.fd = fd;
      file.temporary = path;
      return 0;
    }
    if (errno != EEXIST || attempt == 100) return FailWith(file, errno, path);
  }
}

// Copies the new content into the original file, which has other links that must keep seeing
// it. The original's old bytes are kept to put back should the copy fail part-way.
int CopyIntoOriginal(Replacement& file) {
  const int fd = OpenFile(FileStep::kCopyOpen, file.target.c_str(), O_RDWR);
  if (fd < 0) return FailWith(file, errno, file.target);

  std::string old;
  for (;;) {
    char chunk[4096];
    const ssize_t count = pread(fd, chunk, sizeof chunk, static_cast<off_t>(old.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int err = errno;
      close(fd);
      return FailWith(file, err, file.target);
    }
    if (count == 0) break;
    old.append(chunk, static_cast<std::size_t>(count));
  }

  // Reserve the room first where the file system can, so a full disk shows before any byte of
  // the original changes.
  if (file.content.size() > old.size()) {
    int reserved;
    do {
      reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(file.content.size()));
    } while (reserved != 0 && errno == EINTR);
    if (reserved != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
      const int err = errno;
      close(fd);
      return FailWith(file, err, file.target);
    }
  }

  int err = 0;
  const ssize_t written =
      WriteFile(FileStep::kCopyWrite, fd, file.content.data(), file.content.size(), 0);
  if (written < 0) {
    err = errno;
  } else if (static_cast<std::size_t>(written) != file.content.size()) {
    err = ENOSPC;
  } else if (const int fault = TakeFault(FileStep::kCopyTruncate)) {
    err = fault;
  } else if (ftruncate(fd, static_cast<off_t>(file.content.size())) != 0) {
    err = errno;
  } else if (SyncFile(FileStep::kCopySync, fd) != 0) {
    err = errno;
  }
  if (err != 0) {
    // Put the old bytes back as they were.
    std::size_t done = 0;
    while (done < old.size()) {
      const ssize_t count =
          pwrite(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    if (ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
    close(fd);
    return FailWith(file, err, file.target);
  }
  if (CloseFile(FileStep::kClose, fd) != 0) return FailWith(file, errno, file.target);
  return 0;
}

int SyncDirectory(Replacement& file) {
  const std::string directory = DirectoryOf(file.target);
  const int fd = OpenFile(FileStep::kSyncDirectory, directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return FailWith(file, errno, directory);
  const int synced = SyncFile(FileStep::kSyncDirectory, fd);
  const int err = errno;
  close(fd);
  // A file system that cannot sync a directory says EINVAL: the rename stands as it is.
  if (synced != 0 && err != EINVAL && err != ENOTSUP) return FailWith(file, err, directory);
  return 0;
}

}  // namespace

void InjectFault(FileStep step, int occurrence, int error) {
  armedFaults.push_back(ArmedFault{step, occurrence, error});
}

void ClearFaults() {
  armedFaults.clear();
}

// ---- Reading --------------------------------------------------------------------------------

int OpenInput(InputFile& file, std::string_view name) {
  const std::string path(name);
  // Opened without blocking so that a named pipe of that name cannot hang the open; only a
  // regular file is read: a directory, a pipe or a device (an endless /dev/zero) counts as a
  // file that cannot be opened, as a directory did on the PC.
  const int fd = OpenFile(FileStep::kOpenRead, path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return ErrorNumber(errno, Io::kRead, path);
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    const int err = known ? EISDIR : errno;
    close(fd);
    return ErrorNumber(err, Io::kRead, path);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  return 0;
}

int ReadInput(InputFile& file, std::uint8_t* into, int room) {
  for (;;) {
    ssize_t count;
    if (const int fault = TakeFault(FileStep::kRead)) {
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
  if (StatusOf(exact.c_str(), info, false) == 0 || errno != ENOENT) return exact;

  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; };
  std::string capitals = exact;
  std::transform(capitals.begin(), capitals.end(), capitals.begin(), upper);

  DIR* directory = opendir(".");
  if (directory == nullptr) return exact;
  std::string best;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view found(entry->d_name);
    if (found.size() != exact.size()) continue;
    if (!std::equal(found.begin(), found.end(), exact.begin(),
                    [&](char a, char b) { return lower(a) == lower(b); })) {
      continue;
    }
    if (found == capitals) {
      best = capitals;
      break;
    }
    if (best.empty() || found < best) best = found;
  }
  closedir(directory);
  return best.empty() ? exact : best;
}

// ---- Replacing a file -----------------------------------------------------------------------

Replacement::~Replacement() {
  if (fd >= 0) close(fd);
  if (!temporary.empty()) unlink(temporary.c_str());
}

int BeginReplace(Replacement& file, std::string_view name) {
  // A size limit must show as a failed write (EFBIG), not end the process by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  file.content.clear();
  file.copyInto = false;
  file.inPlace = false;

  if (const int number = FollowLinks(name, file.target)) return Fail(file, number);

  struct stat old {};
  const bool exists = StatusOf(file.target.c_str(), old, false) == 0;
  if (!exists && errno != ENOENT) return FailWith(file, errno, file.target);
  if (exists) {
    if (!S_ISREG(old.st_mode)) return Fail(file, kAccessDenied);
    // No write bit at all is a read-only file, whoever runs the program.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Fail(file, kAccessDenied);
    if (faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0) {
      return FailWith(file, errno, file.target);
    }
    file.copyInto = old.st_nlink > 1;
  }

  if (const int number = CreateTemporary(file)) {
    // The directory refuses a new file, the file itself may be written: rewrite it in place.
    if (!exists || number != kAccessDenied) return number;
    file.state = Replacement::State::kWriting;
    file.error = 0;
    file.copyInto = true;
    file.inPlace = true;
    return 0;
  }
  if (exists) {
    // The owner first: changing it may clear the set-id bits that fchmod then puts back.
    if (fchown(file.fd, old.st_uid, old.st_gid) != 0) {
      if (fchown(file.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed to give the file away: it stays the process's own.
      }
    }
    if (fchmod(file.fd, old.st_mode & 07777) != 0) return FailWith(file, errno, file.temporary);
  }
  file.state = Replacement::State::kWriting;
  return 0;
}

int WriteReplace(Replacement& file, std::string_view bytes) {
  if (file.state != Replacement::State::kWriting) return file.error;
  if (file.inPlace) {
    file.content.append(bytes);
    return 0;
  }
  const ssize_t written = WriteFile(FileStep::kWrite, file.fd, bytes.data(), bytes.size());
  if (written < 0) return FailWith(file, errno, file.temporary);
  // The disk took fewer bytes than were written to it: full.
  if (static_cast<std::size_t>(written) != bytes.size()) return Fail(file, kDiskFull);
  file.content.append(bytes);
  return 0;
}

int CommitReplace(Replacement& file) {
  if (file.state != Replacement::State::kWriting) return file.error;
  if (file.inPlace) {
    if (const int number = CopyIntoOriginal(file)) return number;
    file.state = Replacement::State::kDone;
    return 0;
  }
  if (SyncFile(FileStep::kSync, file.fd) != 0) return FailWith(file, errno, file.temporary);
  const int fd = file.fd;
  file.fd = -1;
  if (CloseFile(FileStep::kClose, fd) != 0) return FailWith(file, errno, file.temporary);

  if (file.copyInto) {
    // The whole new content is on the disk in the temporary file, so the room is there; give
    // that room back before the original grows into it.
    unlink(file.temporary.c_str());
    file.temporary.clear();
    if (const int number = CopyIntoOriginal(file)) return number;
  } else {
    int renamed;
    do {
      if (const int fault = TakeFault(FileStep::kRename)) {
        errno = fault;
        renamed = -1;
      } else {
        renamed = rename(file.temporary.c_str(), file.target.c_str());
      }
    } while (renamed != 0 && errno == EINTR);
    if (renamed != 0) return FailWith(file, errno, file.target);
    file.temporary.clear();
    if (const int number = SyncDirectory(file)) return number;
  }
  file.state = Replacement::State::kDone;
  return 0;
}

}  // namespace runtime

#include "runtime/PlainDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/ErrorNumbers.h"
#include "runtime/FileCalls.h"

namespace runtime {

int OpenPlainDevice(const Location& where, int& fd) {
  fd = -1;
  const mode_t kind = where.kind;
  if (!S_ISCHR(kind) && !S_ISFIFO(kind)) return kAccessDenied;
  const int opened = calls::OpenAt(FileStep::kOpenOld, where.directory, where.name.c_str(),
                                   O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (opened < 0) {
    // A pipe with no reader: the plain write would wait for one for ever.
    return errno == ENXIO ? kAccessDenied : ErrorNumber(errno, Io::kWrite, where.path);
  }
  struct stat info {};
  int number = 0;
  if (fstat(opened, &info) != 0) {
    number = ErrorNumber(errno, Io::kWrite, where.path);
  } else if ((info.st_mode & S_IFMT) != kind) {
    number = kAccessDenied;  // it changed between the look and the open
  } else if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    number = kAccessDenied;  // read-only, whoever runs the program, as for a file
  }
  if (number != 0) {
    close(opened);
    return number;
  }
  fd = opened;
  return 0;
}

int WritePlainDevice(int fd, const std::string& content, const std::string& path) {
  const ssize_t written = calls::Write(FileStep::kWrite, fd, content.data(), content.size());
  if (written < 0) return ErrorNumber(errno, Io::kWrite, path);
  if (static_cast<std::size_t>(written) != content.size()) return kDiskFull;
  return 0;
}

}  // namespace runtime

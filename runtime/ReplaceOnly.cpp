#include "runtime/ReplaceOnly.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/FileCalls.h"

namespace runtime {
namespace {

int Exchange(int directory, const char* from, const char* to) {
  int result;
  do {
    result =
        static_cast<int>(syscall(SYS_renameat2, directory, from, directory, to, RENAME_EXCHANGE));
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

bool MayReplaceWhatStands(const Replacement& file, const struct stat& old) {
  const bool stands = file.oldFd >= 0 || file.device;
  if (file.onlyNew) return !stands;
  if (!file.onlyOver) return true;
  return stands && !file.device && old.st_dev == file.overDevice && old.st_ino == file.overInode;
}

int RenameAsAsked(const Replacement& file) {
  const int directory = file.where.directory;
  const char* from = file.temporary.c_str();
  const char* to = file.where.name.c_str();
  if (!file.onlyOver) return calls::Rename(FileStep::kRename, directory, from, to, file.onlyNew);
  if (const int fault = calls::TakeFault(FileStep::kRename)) {
    errno = fault;
    return -1;
  }
  if (Exchange(directory, from, to) != 0) {
    // No exchange on this file system (FUSE, FAT): the plain rename.
    if (errno == EINVAL || errno == ENOSYS) {
      return calls::Rename(FileStep::kRename, directory, from, to);
    }
    return -1;
  }
  // The temporary file's name now holds what stood at the name: the file asked for goes; any
  // other (another writer's, come meanwhile) goes back to its name.
  struct stat was {};
  if (fstatat(directory, from, &was, AT_SYMLINK_NOFOLLOW) == 0 && was.st_dev == file.overDevice &&
      was.st_ino == file.overInode) {
    unlinkat(directory, from, 0);
    return 0;
  }
  Exchange(directory, from, to);
  errno = EEXIST;
  return -1;
}

}  // namespace runtime

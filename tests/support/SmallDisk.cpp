/*
 * Mounts a size-limited tmpfs and unmounts it with the object. A failed mount is kept as a reason
 * and not thrown, so callers check Mounted() first.
 */
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

SmallDisk::SmallDisk(const std::string& path, int kilobytes) : path_(path), kilobytes_(kilobytes) {
  // The result is ignored because the directory may already exist; if it could not be made, the
  // mount fails and says why.
  mkdir(path.c_str(), 0755);
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    why_ = "cannot mount a small tmpfs here: " + std::string(std::strerror(errno));
  }
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH lets the unmount succeed even while a file there is still open.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill(const std::string& name) const {
  const int fd = open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  static const char block[4096] = {};
  // When a block no longer fits whole, half the size is tried, from 4096 down to 1, so that small
  // gaps are filled too.
  for (std::size_t size = sizeof block; size > 0; size /= 2) {
    while (write(fd, block, size) == static_cast<ssize_t>(size)) {
    }
  }
  close(fd);
}

bool SmallDisk::RemountReadOnly() const {
  const std::string options = "size=" + std::to_string(kilobytes_) + "k";
  return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}

}  // namespace testsupport

/*
 * The checks run in order and the first that holds answers; a folder stat, statx or attribute read
 * that fails decides nothing or ends as false.
 */
#include "runtime/StayInPlace.h"

#include <fcntl.h>
#include <sys/xattr.h>

namespace runtime {

bool MustStayInPlace(int directory, int oldFd, const struct stat& old) {
  if (old.st_nlink > 1) return true;
  struct stat folder {};
  if (fstatat(directory, "", &folder, AT_EMPTY_PATH) == 0 && folder.st_dev != old.st_dev) {
    return true;
  }
  struct statx mount {};
  // Without its mask bit the attribute is not reported, so a clear bit would prove nothing.
  if (statx(oldFd, "", AT_EMPTY_PATH, 0, &mount) == 0 &&
      (mount.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
      (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
    return true;
  }
  return fgetxattr(oldFd, "system.posix_acl_access", nullptr, 0) > 0;
}

}  // namespace runtime

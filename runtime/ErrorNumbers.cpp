/*
 * Sorts errno values into the programs' error numbers. The value alone decides except for ENOENT,
 * which looks at the path's directories, and EIO, which depends on the kind of call.
 */
#include "runtime/ErrorNumbers.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace runtime {
namespace {

// True when every directory that `path` names before its last part exists as a directory.
bool DirectoriesExist(std::string_view path) {
  // For "out/a.dat" only "out" is looked up; stat fails as well when a directory further up is
  // missing.
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return true;  // the current directory
  if (slash == 0) return true;                       // the root
  const std::string directory(path.substr(0, slash));
  struct stat info {};
  return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int ErrorNumber(int err, Io io, std::string_view path) {
  switch (err) {
    case ENOENT:
      // An empty path has no slash and so gives kFileNotFound. The stat may change errno, but err
      // already holds the original value.
      return DirectoriesExist(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kNotEnoughMemory;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
      return kDriveNotReady;
    case EIO:
      return io == Io::kWrite ? kWriteFault : kReadFault;
    default:
      return kGeneralFailure;
  }
}

}  // namespace runtime

#pragma once
// The files that a new file renamed over could not stand for as the plain write would, so that
// a replacement rewrites them in place (InPlace.h).
#include <sys/stat.h>

namespace runtime {

// True when the old file `old` (open on `oldFd`, named in `directory`) has other hard links, is
// a mount point (a file bind-mounted, as containers mount single files), or carries an access
// list that a new file would not have.
bool MustStayInPlace(int directory, int oldFd, const struct stat& old);

}  // namespace runtime

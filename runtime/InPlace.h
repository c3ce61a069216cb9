#pragma once
// Rewriting a file in place, for the files that a rename must not replace: one with other hard
// links that must keep seeing it, a mount point, a file of another owner or group, one with an
// access list, one in a directory that takes no new file or that refuses the rename. The file
// keeps its inode, owner, group, mode and links, as under the plain write.
//
// Before a byte of the original changes, the whole rewrite must be writable: a file-size limit
// below the new length is disk full at once, and room is reserved where the file system can
// (looked for where it cannot), so a full disk shows first too. The new content then goes in one
// write from the start of the file and only then is the file cut to its length, so an end in
// between leaves the new lines first. When the file can be read, the old bytes that the new
// content goes over (no more: a huge file costs no memory) are kept to put back should a step
// fail; the rest of the old file stays untouched until the cut. The file is read back at the
// end and the rewrite made again when another writer's bytes are found there, so that two
// writers that meet with no lock between them leave the last one's save whole.
#include <string>

namespace runtime {

// Rewrites the file open for writing (and reading, when `readable`) on `fd` to hold `content`:
// 0, or the error number of the step that failed (101 for a short write); `path` names it.
// `damaged` tells, after a failure, that the old bytes could not go back whole (a write-only
// file, a failure after the cut, a failed put-back): the file then holds the new content where
// it could be written again, and may hold neither whole.
int RewriteInPlace(int fd, bool readable, const std::string& content, const std::string& path,
                   bool& damaged);

}  // namespace runtime

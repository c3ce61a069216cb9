#pragma once
// Rewriting a file in place, for the files that a rename must not replace: one with other hard
// links that must keep seeing it, a mount point, a file of another owner or group, one with an
// access list, one in a directory that takes no new file or that refuses the rename. The file
// keeps its inode, owner, group, mode and links, as under the plain write.
//
// The new content goes in one write from the start of the file and only then is the file cut to
// its length, so an end in between leaves the new lines first. Room is reserved first where the
// file system can, so a full disk shows before a byte of the original changes. When the file can
// be read, its old bytes are kept to put back should a step fail; a write-only file is rewritten
// as the plain write would, with nothing to put back.
#include <string>

namespace runtime {

// Rewrites the file open for writing (and reading, when `readable`) on `fd` to hold `content`:
// 0, or the error number of the step that failed (101 for a short write); `path` names it.
int RewriteInPlace(int fd, bool readable, const std::string& content, const std::string& path);

}  // namespace runtime

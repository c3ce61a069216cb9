#pragma once
// The extended attributes of a file renamed over (user notes such as user.xdg.origin.url, a
// security label): the plain write keeps them, since it keeps the file, so a new file that is to
// stand for the old one must carry them all, or the old file is rewritten in place instead.

namespace runtime {

// Gives the temporary file `to` every extended attribute of the old file `from`, with its value.
// True when `to` now carries exactly the old file's attributes; false when one cannot be read or
// given (no right to read it, a label the process may not set, a file system that keeps none on
// the new file) or when `to` carries one the old file lacks.
bool CarryAttributes(int from, int to);

}  // namespace runtime

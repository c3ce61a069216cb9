#pragma once
// Temporary files that a replacement left behind when its writer was killed, or when removing
// one failed. A writer holds a lock on its temporary file for as long as it exists, so one that
// nobody holds belongs to a writer that is gone.
#include <string>

namespace runtime {

// The temporary files of the file `name` in `directory` (".<name>.<letters, digits or ->.new",
// the names of every version of this layer) that no writer holds: removed. Best effort: what
// cannot be looked at or removed stays, and nothing is reported.
void RemoveStaleTemporaries(int directory, const std::string& name);

// True when `entry` is a temporary file's name for the file `name`.
bool IsTemporaryOf(const std::string& entry, const std::string& name);

}  // namespace runtime

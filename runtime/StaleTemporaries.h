#pragma once
// Temporary files that a replacement left behind when its writer was killed, or when removing
// one failed. A writer holds a lock on its temporary file for as long as it exists, so one that
// nobody holds belongs to a writer that is gone.
#include <string>
#include <string_view>

namespace runtime {

// The temporary files of the file `name` in `directory` (".<name>.<letters, digits or ->.new",
// the names of every version of this layer), and those of the copies kept beside it
// (`name`.save, `name`.save.1, ...), that belong to the user and that no writer holds: removed.
// Another user's file of such a name is never touched. The directory is looked through once per
// run for each name, not on every save: a killed writer's leftovers go at the next run's first
// save. Best effort: what cannot be looked at or removed stays, and nothing is reported.
void RemoveStaleTemporaries(int directory, const std::string& name);

// The same for the file `name`, found as a replacement would find it (links followed): a program
// calls it before its first save, at a moment when a look through a large directory is not
// waited for, so that the save itself is as quick there as in an empty directory.
void RemoveStaleTemporariesOf(std::string_view name);

// True when `entry` is a temporary file's name for the file `name` or for a copy beside it.
bool IsTemporaryOf(const std::string& entry, const std::string& name);

// Forgets which directories were looked through, as a fresh run would (for tests).
void ForgetStaleTemporaryScans();

}  // namespace runtime

#pragma once
// Temporary files that a replacement left behind when its writer was killed, or when removing
// one failed. A writer holds a lock on its temporary file for as long as it exists, so one that
// nobody holds belongs to a writer that is gone.
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The temporary files of the file `name` in `directory` (".<name>.<letters, digits or ->.new",
// the names of every version of this layer), and those of the copies kept beside it
// (`name`.save, `name`.save.1, ...), that belong to the user and that no writer holds: removed.
// Another user's file of such a name is never touched. The directory is looked through once per
// run for each name, not on every save: a killed writer's leftovers go in the next run, once its
// screen shows (RemoveStaleTemporariesLater) or at its first save, whichever comes first. Best
// effort: what cannot be looked at or removed stays, and nothing is reported.
void RemoveStaleTemporaries(int directory, const std::string& name);

// The same for the file `name`, found as a replacement would find it (links followed): called
// before the first save, at a moment when a look through a large directory is not waited for
// (the programs put it off with RemoveStaleTemporariesLater), so that the save itself is as
// quick there as in an empty directory.
void RemoveStaleTemporariesOf(std::string_view name);

// RemoveStaleTemporariesOf(name), put off until the program waits for a key with its screen
// shown (Deferred.h): the load of a month does not wait for it.
void RemoveStaleTemporariesLater(std::string_view name);

// Hands on what another look through `directory` found (the letter-case lookup of Files.h):
// `entries` are all its entries that may be temporary files of `name` in any letter case. The
// cleanup of such a name there then takes them from here and reads the directory no second time.
void NoteTemporariesSeen(int directory, const std::string& name, std::vector<std::string> entries);

// True when `entry` may be a temporary file's name for `name` in any letter case, or for a copy
// beside it: what a look for another purpose keeps for NoteTemporariesSeen.
bool MayBeTemporaryOf(std::string_view entry, std::string_view name);

// True when `entry` is a temporary file's name for the file `name` or for a copy beside it.
bool IsTemporaryOf(const std::string& entry, const std::string& name);

// Forgets which directories were looked through, as a fresh run would (for tests).
void ForgetStaleTemporaryScans();

}  // namespace runtime

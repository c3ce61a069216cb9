#pragma once
// The temporary file of a replacement: made beside the file it is to replace, under a random
// name no one can lay in its way, private from the moment it exists, locked for as long as it
// exists (so that a cleaner can tell it from one a killed writer left, StaleTemporaries.h), and
// removed again on every way out: a failure, the commit, an end of the program while it stands
// (the replacement's destructor runs as the end unwinds, a signal's end included).
#include <sys/stat.h>

#include <string>

namespace runtime {

// Creates ".<forName>.<eight random letters or digits>.new" in `directory` with the permission
// bits `mode` (less the umask), never through a link, and locks it. The descriptor with `name`
// set, or -1 with errno. A file system that gives no locks (ENOLCK) leaves it unlocked; one that
// fails otherwise after the create has it removed at once.
int CreateTemporary(int directory, const std::string& forName, mode_t mode, std::string& name);

// Gives the temporary file `fd` the owner, group and permission bits `mode` of the file it
// replaces, before any byte is written to it, asking for a change only where the file lacks it.
// True when it now carries all three; false when the process may not give it away (it then stays
// private and the process's own), and for a new file that does not show as the process's own (a
// file system that decides owners itself).
bool CarryOwnerAndMode(int fd, const struct stat& old, mode_t mode);

// Removes the temporary file `name` from `directory` while still locked (so that no cleaner
// mistakes it for a dead writer's), then closes `fd`; both are cleared. When the removal fails
// the file stays, unlocked from then on, for the next run's cleaner.
void RemoveTemporary(int directory, std::string& name, int& fd);

}  // namespace runtime

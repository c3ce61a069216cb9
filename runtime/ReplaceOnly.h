#pragma once
// A replacement that must never take another writer's place (the hang-up copy, Replace.h's
// onlyNew and onlyOver): what may stand at the name, and the rename that keeps to it.
#include <sys/stat.h>

#include "runtime/Replace.h"

namespace runtime {

// True when what BeginReplace found at the name (`old`, when the old file is open) may be
// replaced as the replacement asks.
bool MayReplaceWhatStands(const Replacement& file, const struct stat& old);

// Puts the temporary file at the name: 0, or -1 with errno. With onlyNew a file that has come
// to the name meanwhile stays (EEXIST); with onlyOver one that is not the file asked for stays
// (EEXIST) and the temporary file keeps its name. Where the file system has no such rename, the
// plain one.
int RenameAsAsked(const Replacement& file);

}  // namespace runtime

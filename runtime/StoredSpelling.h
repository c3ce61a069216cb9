#pragma once
// The spelling a file's name has in its directory, on a file system that does not tell letter
// case apart (FAT, exFAT, NTFS through FUSE): there "qel.ini" opens QEL.INI, and a new file
// renamed to "qel.ini" would rename the file too. A save keeps the name as the file has it.
#include <string>

namespace runtime {

// The name of the file found as `name` in `directory`, as the directory holds it: `name` itself
// where the directory tells letter case apart (the cost is one look at the name in other
// letters), otherwise the entry the directory holds for it (one read of the directory).
std::string StoredSpelling(int directory, const std::string& name);

}  // namespace runtime

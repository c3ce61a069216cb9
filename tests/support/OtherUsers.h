#pragma once
// Owners other than the user running the tests, for files and directories made as theirs
// (those tests run as root); no such accounts need exist.
#include <sys/types.h>

namespace testsupport {

inline constexpr uid_t kOtherUser = 1234;
inline constexpr uid_t kDirectoryOwner = 4321;

}  // namespace testsupport

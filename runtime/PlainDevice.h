#pragma once
// Writing to a character device or a named pipe where a file is asked for, as the plain
// "create or truncate, write, close" does: `ln -s /dev/null qel.ini` throws the writes away, a
// pipe hands them to the reader waiting on it. Only where the caller asks for it (Replace.h):
// the month file never goes to a device.
#include <string>

#include "runtime/FollowLinks.h"

namespace runtime {

// Opens the device or pipe that `where` found (where.special) for writing, never waiting for a
// pipe's reader: 0 with `fd` set, or the error number (5 for a pipe nobody reads, for a block
// device or a socket, and for one without any write permission bit).
int OpenPlainDevice(const Location& where, int& fd);

// Writes `content` to it in one write: 0, the error number, or 101 when it took only part.
int WritePlainDevice(int fd, const std::string& content, const std::string& path);

}  // namespace runtime

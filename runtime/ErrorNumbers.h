#pragma once
// Run-time error numbers from the operating system's error of a failed call, in the numbering the
// programs report: 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 8 not enough memory, 101 disk full, 150 and up for disk errors.
#include <string_view>

namespace runtime {

// What the failed call was doing; it tells a write fault (160) from a read fault (161).
enum class Io { kRead, kWrite };

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kDiskFull = 101;
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kWriteFault = 160;
inline constexpr int kReadFault = 161;
inline constexpr int kGeneralFailure = 162;

// The error number for errno value `err` of a call of kind `io` on `path`. ENOENT is 3 rather
// than 2 when a directory named in `path` is missing. EINTR has no number of its own: the file
// layer repeats an interrupted call, so it never gets here; it maps like any unknown error.
int ErrorNumber(int err, Io io, std::string_view path = {});

}  // namespace runtime

#pragma once
// A seam in the file layer for faults the kernel cannot be made to give on demand (a failing
// fsync, a write fault, an interrupted call). A test arms a fault for the n-th call of one step
// from now on; that call then fails with the chosen errno without reaching the kernel. An armed
// EINTR shows that the layer repeats the call.
namespace runtime {

enum class FileStep {
  kOpenRead,         // opening a file for reading
  kRead,             // each read of a file opened for reading
  kOpenOld,          // opening the file a replacement replaces, when it exists
  kCreate,           // creating the temporary file of a replacement
  kWrite,            // the write of the new bytes into the temporary file
  kSync,             // fsync of the temporary file
  kRename,           // the rename over the old file
  kClose,            // closing the temporary file
  kSyncDirectory,    // opening, then fsync of, the directory after the rename
  kRemove,           // removing the temporary file
  kCopyWrite,        // rewriting the old file in place: writing the new content into it
  kCopyTruncate,     // ... cutting it to the new length
  kCopySync,         // ... fsync of it
  kPutBack,          // ... after a failure there, writing the old bytes back
  kLock,             // the writers' lock on the old file
  kLockTemporary,    // the lock a writer holds on its temporary file
  kLookUp,           // finding where a file lies, for the cleanup of stale temporary files
  kCheckTemporary,   // fstat of the temporary file just made
  kCarryOwner,       // fchown of the temporary file to the old file's owner and group
  kCarryMode,        // fchmod of the temporary file to the old file's mode
  kCarryAttributes,  // fsetxattr of the old file's extended attributes on the temporary file
};

// The errno value that makes a kWrite fault a short write instead: the call writes all but the
// last byte and reports that count.
inline constexpr int kShortWrite = -1;
// The errno value that ends the process at that call instead, as kill -9 or a power cut would.
inline constexpr int kEndProcessHere = -2;
// The errno value that stops the process (SIGSTOP) just before that call, as a debugger's
// breakpoint would; once continued, the call is made.
inline constexpr int kStopProcessHere = -3;

// Makes the `occurrence`-th call (1 = the next one) of `step` fail with `error`. Several faults
// may be armed at once; each fires once.
void InjectFault(FileStep step, int occurrence, int error);
// Disarms every fault and restarts the counts.
void ClearFaults();

}  // namespace runtime

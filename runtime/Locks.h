#pragma once
// The lock that writers of one file take turns under: an open-file write lock on the old file,
// held from the start of a replacement to the end of its commit, so that saves at the same
// moment each leave the file whole, the last one winning.
//
// A write lock can be taken only through a descriptor open for writing, so only someone who may
// write the file can make a save wait; a read lock that a reader holds is passed over, never
// waited for. No wait is endless: a pending Ctrl-C or ending signal acts between two looks, and
// a lock still held after kMostLockWaitMs no longer holds the save up. A file system that gives
// no locks (NFS without its lock service) gives a save without one, as the plain write takes
// none.
namespace runtime {

inline constexpr int kMostLockWaitMs = 10 * 1000;

// Locks the file open for writing on `fd`, waiting while another writer holds it: 0, or -1 with
// errno for a failure that is not the lock's (the descriptor went bad).
int LockForWriting(int fd);

}  // namespace runtime

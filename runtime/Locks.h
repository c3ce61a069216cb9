#pragma once
// The lock that writers of one file take turns under: an open-file write lock on the old file,
// held from the start of a replacement to the end of its commit, so that saves at the same
// moment each leave the file whole, the last one winning.
//
// A write lock can be taken only through a descriptor open for writing, so only someone who may
// write the file can make a save wait; a read lock that a reader holds is passed over, never
// waited for. No wait is endless: a pending Ctrl-C or ending signal acts between two looks, and
// all the waits of one load or one save together last at most kMostLockWaitMs (as a database's
// busy timeout does): a lock still held then no longer holds the load or the save up, however
// often it would look again. A file system that gives no locks (NFS without its lock service)
// gives a save without one, as the plain write takes none.
namespace runtime {

inline constexpr int kMostLockWaitMs = 10 * 1000;

// The span of one load or one save: every wait within it shares one deadline, kMostLockWaitMs
// after the first wait began. Spans inside a span belong to the outer one; a wait outside any
// span has a deadline of its own.
class LockWaits {
 public:
  LockWaits();
  ~LockWaits();
  LockWaits(const LockWaits&) = delete;
  LockWaits& operator=(const LockWaits&) = delete;
};

// True once the deadline of the current span has passed.
bool LockWaitsOver();

// True when a writer holds the writers' lock on the file open on `fd`; a reader's lock is none.
bool WriterAtWork(int fd);

// Waits while a writer holds the file open on `fd`, until the deadline.
void WaitWhileWriterAtWork(int fd);

// Locks the file open for writing on `fd`, waiting while another writer holds it, until the
// deadline: 0, or -1 with errno for a failure that is not the lock's (the descriptor went bad).
int LockForWriting(int fd);

// A pause of up to `mostNs`, its length drawn at random: writers that met unguarded and found
// each other's bytes fall out of step before they write again.
void PauseAtRandom(long mostNs);

// The clock the waits run on: the milliseconds of a steady clock, and a pause of some
// nanoseconds. A test sets a virtual one; {nullptr, nullptr} is the real clock again.
struct WaitClock {
  long long (*nowMs)();
  void (*pause)(long ns);
};
void SetWaitClock(WaitClock clock);

}  // namespace runtime

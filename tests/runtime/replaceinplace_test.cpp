// Rewriting a file in place (several hard links, or a directory that takes no new file), and
// writers of one file at the same moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Files.h"
#include "runtime/FilesFaults.h"
#include "runtime/Locks.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/Child.h"
#include "tests/support/HeldLocks.h"
#include "tests/support/Replacing.h"
#include "tests/support/Sanitizer.h"
#include "tests/support/TempDir.h"

namespace {

using runtime::FileStep;

using testsupport::Replace;

// Twelve lines of one letter, `width` wide, each ended by CR LF.
std::string Lines(char letter, int width) {
  std::string text;
  for (int n = 0; n < 12; ++n)
    text += std::string(static_cast<std::size_t>(width), letter) + "\r\n";
  return text;
}

class InPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::ClearFaults();
    dir.Write("QELMar.DAT", kOld);
    ASSERT_EQ(link("QELMar.DAT", "other"), 0);
  }
  void TearDown() override { runtime::ClearFaults(); }
  const std::string kOld = Lines('o', 90) + "two more lines\r\nof the old file\r\n";
  const std::string kNew = Lines('N', 71);
  testsupport::TempDir dir;
};

TEST_F(InPlace, AnEndBetweenTheWriteAndTheCutLeavesTheNewLinesFirst) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    runtime::InjectFault(FileStep::kCopyTruncate, 1, runtime::kEndProcessHere);
    _exit(Replace("QELMar.DAT", kNew));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to end at the cut";
  const std::string left = dir.Read("QELMar.DAT");
  EXPECT_EQ(left.substr(0, kNew.size()), kNew);
  EXPECT_EQ(dir.Read("other"), left);
}

TEST_F(InPlace, AFailedPutBackAfterAFailedSyncLeavesTheNewContentWhole) {
  runtime::InjectFault(FileStep::kCopySync, 1, EIO);
  runtime::InjectFault(FileStep::kPutBack, 1, EIO);
  EXPECT_EQ(Replace("QELMar.DAT", kNew), 160);
  EXPECT_EQ(dir.Read("QELMar.DAT"), kNew) << "never a short piece of either";
}

TEST_F(InPlace, AFailedSyncPutsTheOldBytesBack) {
  runtime::InjectFault(FileStep::kCopySync, 1, EIO);
  EXPECT_EQ(Replace("QELMar.DAT", kNew), 160);
  EXPECT_EQ(dir.Read("QELMar.DAT"), kOld);
  EXPECT_EQ(dir.Read("other"), kOld);
}

// A whole replacement that also tells whether a failed rewrite may have damaged the file.
int ReplaceTelling(const std::string& name, const std::string& bytes, bool& damaged) {
  runtime::Replacement file;
  int number = runtime::BeginReplace(file, name);
  if (number == 0) number = runtime::WriteReplace(file, bytes);
  if (number == 0) number = runtime::CommitReplace(file);
  damaged = file.damaged;
  return number;
}

TEST_F(InPlace, AHugeSparseFileIsRewrittenWithinASmallAddressSpace) {
  if (testsupport::kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
  }
  // Anyone who may write a shared file can make it 1 GiB without taking room: the save puts
  // back only what it overwrites, so it needs no memory of the file's size.
  ASSERT_EQ(truncate("QELMar.DAT", off_t{1} << 30), 0);
  const testsupport::ChildEnd end = testsupport::RunInChild([this] {
    const rlimit space{rlim_t{256} << 20, rlim_t{256} << 20};
    if (setrlimit(RLIMIT_AS, &space) != 0) return 99;
    try {
      return Replace("QELMar.DAT", kNew);
    } catch (...) {
      return 98;  // memory ran out
    }
  });
  EXPECT_EQ(end.exitCode, 0) << end.output;
  EXPECT_EQ(dir.Read("QELMar.DAT"), kNew);
  EXPECT_EQ(dir.Read("other"), kNew);
}

// A size limit below the new length (prlimit --fsize) is found before a byte changes: disk
// full, both links still seeing the old file whole.
struct Limit {
  const char* name;
  rlim_t bytes;
  int number;  // of the save
};

class LimitedRewrite : public InPlace, public ::testing::WithParamInterface<Limit> {};

TEST_P(LimitedRewrite, LeavesTheOldFileWholeOrWritesTheNewOne) {
  const Limit limit = GetParam();
  const testsupport::ChildEnd end = testsupport::RunInChild([&] {
    const rlimit size{limit.bytes, limit.bytes};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 99;
    return Replace("QELMar.DAT", kNew);
  });
  EXPECT_EQ(end.exitCode, limit.number);
  const std::string left = dir.Read("QELMar.DAT");
  EXPECT_EQ(left, limit.number == 0 ? kNew : kOld);
  EXPECT_EQ(dir.Read("other"), left);
  EXPECT_EQ(dir.List(), "QELMar.DAT other");
}

INSTANTIATE_TEST_SUITE_P(SizeLimits, LimitedRewrite,
                         ::testing::Values(Limit{"Below100", 100, 101}, Limit{"Below500", 500, 101},
                                           Limit{"OneByteShort", 875, 101},
                                           Limit{"JustTheNewLength", 876, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A rewrite that fails part way: the old bytes go back whole where they can; where they
// cannot, the new content stands whole and the replacement says the file may be damaged.
struct PartWay {
  const char* name;
  std::vector<std::pair<FileStep, int>> faults;  // each on its step's first call
  int syncFault;                                 // or on the sync's call of this number (0: none)
  bool damaged;
};

class FailedPartWay : public InPlace, public ::testing::WithParamInterface<PartWay> {};

TEST_P(FailedPartWay, PutsTheOldBytesBackOrSaysTheFileMayBeDamaged) {
  const PartWay& c = GetParam();
  for (const auto& [step, error] : c.faults) runtime::InjectFault(step, 1, error);
  if (c.syncFault != 0) runtime::InjectFault(FileStep::kCopySync, c.syncFault, EIO);
  bool damaged = false;
  EXPECT_EQ(ReplaceTelling("QELMar.DAT", kNew, damaged), 160);
  EXPECT_EQ(damaged, c.damaged);
  EXPECT_EQ(dir.Read("QELMar.DAT"), c.damaged ? kNew : kOld) << "never a piece of each";
  EXPECT_EQ(dir.Read("other"), dir.Read("QELMar.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedPartWay,
    ::testing::Values(
        PartWay{"TheWriteFailsAtOnce", {{FileStep::kCopyWrite, EIO}}, 0, false},
        PartWay{"TheSyncBeforeTheCutFails", {}, 1, false},
        PartWay{"TheCutFails", {{FileStep::kCopyTruncate, EIO}}, 0, false},
        PartWay{"TheSyncAfterTheCutFails", {}, 2, true},
        PartWay{"ThePutBackFails", {{FileStep::kPutBack, EIO}}, 1, true},
        PartWay{"ThePutBackIsShort", {{FileStep::kPutBack, runtime::kShortWrite}}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InPlace, AFailureLeavesTheTailPastTheNewLengthAsItWas) {
  // Only the bytes the new content goes over are kept to put back: the tail is never touched
  // before the cut, so the old file comes back whole however long it is.
  std::string longOld = kOld + std::string(100000, 't');
  dir.Write("QELMar.DAT", longOld);
  runtime::InjectFault(FileStep::kCopySync, 1, EIO);
  EXPECT_EQ(Replace("QELMar.DAT", kNew), 160);
  EXPECT_EQ(dir.Read("QELMar.DAT"), longOld);
}

// Two writers start at the same moment, many times: every time the file is one of the two
// saves, whole, and both links see it.
// Two writers at once, `rounds` times. With `besideReadersLock` a reader holds a read lock on
// the file meanwhile: the writers' lock is then no one's, and the writers meet unguarded.
void Race(testsupport::TempDir& dir, bool linked, bool besideReadersLock = false) {
  const std::string first = Lines('A', 71);
  const std::string second = Lines('b', 20);
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    dir.Write("QELMar.DAT", Lines('o', 50));
    if (linked) {
      unlink("other");
      ASSERT_EQ(link("QELMar.DAT", "other"), 0);
    }
    const int reader = besideReadersLock ? open("QELMar.DAT", O_RDONLY | O_CLOEXEC) : -1;
    if (besideReadersLock) {
      ASSERT_EQ(testsupport::HoldLock(reader, F_RDLCK), 0);
    }
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[2];
    for (int k = 0; k < 2; ++k) {
      writers[k] = fork();
      ASSERT_GE(writers[k], 0);
      if (writers[k] == 0) {
        close(go[1]);
        char byte;
        (void)!read(go[0], &byte, 1);  // returns when the parent closes its end
        _exit(Replace("QELMar.DAT", k == 0 ? first : second));
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t writer : writers) {
      int status = 0;
      waitpid(writer, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    if (reader >= 0) close(reader);
    const std::string left = dir.Read("QELMar.DAT");
    ASSERT_TRUE(left == first || left == second)
        << "round " << round << ": " << left.size() << " bytes, neither save";
    if (linked) {
      ASSERT_EQ(dir.Read("other"), left) << "round " << round;
    }
    ASSERT_EQ(dir.List(), linked ? "QELMar.DAT other" : "QELMar.DAT") << "round " << round;
  }
}

TEST(Writers, TwoAtOnceOnAPlainFileLeaveOneSaveWhole) {
  testsupport::TempDir dir;
  Race(dir, false);
}

TEST(Writers, TwoAtOnceOnAHardLinkedFileLeaveOneSaveWhole) {
  testsupport::TempDir dir;
  Race(dir, true);
}

TEST(Writers, TwoAtOnceBesideAReadersLockLeaveOneSaveWhole) {
  testsupport::TempDir dir;
  Race(dir, true, true);
}

long long virtualNs = 0;

TEST(Writers, ASaveThatWentOnPastAStoppedOneIsNotCutByItsEnd) {
  // A run stopped in its rewrite (a debugger) between writing its lines and cutting the file to
  // their length, and a second save that goes on without the lock once its wait is over: when
  // the stopped one goes on, its cut must not leave a piece of the second save.
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", Lines('o', 90));
  ASSERT_EQ(link("QELMar.DAT", "other"), 0);
  const std::string stopped = Lines('s', 10);
  const std::string second = Lines('N', 71);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    runtime::InjectFault(FileStep::kCopyTruncate, 1, runtime::kStopProcessHere);
    _exit(Replace("QELMar.DAT", stopped));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the child was to stop at its cut";
  virtualNs = 0;
  runtime::SetWaitClock({[] { return virtualNs / 1000000; }, [](long ns) { virtualNs += ns; }});
  const int secondSave = Replace("QELMar.DAT", second);
  runtime::SetWaitClock({nullptr, nullptr});
  EXPECT_EQ(secondSave, 0);
  EXPECT_GE(virtualNs / 1000000, runtime::kMostLockWaitMs) << "it waited for the stopped one";
  EXPECT_EQ(dir.Read("QELMar.DAT"), second);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the stopped one went on to its end";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string left = dir.Read("QELMar.DAT");
  EXPECT_EQ(left, stopped) << "the last save to end, whole; not " << left.size() << " bytes";
  EXPECT_EQ(dir.Read("other"), left);
}

int breakLooks = 0;

TEST(Writers, ABreakActsWhileTheLockIsHeldByAnother) {
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", "old");
  // Another writer holds the lock and does not let go.
  const int held = open("QELMar.DAT", O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(testsupport::HoldLock(held, F_WRLCK), 0);
  breakLooks = 0;
  runtime::OnBreakCheck([] {
    if (++breakLooks == 3) runtime::Halt(255);  // a Ctrl-C, pending from the third look on
  });
  const runtime::Outcome outcome = runtime::Run([] { Replace("QELMar.DAT", "new"); });
  runtime::OnBreakCheck(nullptr);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(breakLooks, 3);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "old");
  EXPECT_EQ(dir.List(), "QELMar.DAT");
  close(held);
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0) << "once it is let go the save goes through";
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
}

TEST(Writers, NoLockThatAReaderCanTakeHoldsTheSaveUp) {
  // Whoever may read the file may lock it through that descriptor: a flock of any kind, or a
  // read lock. None of them is a writer's, so the save neither waits nor fails.
  testsupport::TempDir dir;
  dir.Write("QELMar.DAT", "old");
  const int reader = open("QELMar.DAT", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(flock(reader, LOCK_EX), 0);
  ASSERT_EQ(testsupport::HoldLock(reader, F_RDLCK), 0);
  ASSERT_NE(testsupport::HoldLock(reader, F_WRLCK), 0)
      << "a read-only descriptor takes no write lock";
  breakLooks = 0;
  runtime::OnBreakCheck([] { ++breakLooks; });
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  runtime::OnBreakCheck(nullptr);
  EXPECT_EQ(breakLooks, 0) << "it never waited";
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  close(reader);
}

}  // namespace

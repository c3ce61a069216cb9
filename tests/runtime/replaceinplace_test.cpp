// Rewriting a file in place (several hard links, or a directory that takes no new file), and
// writers of one file at the same moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/Files.h"
#include "runtime/FilesFaults.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/HeldLocks.h"
#include "tests/support/Replacing.h"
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

// Two writers start at the same moment, many times: every time the file is one of the two
// saves, whole, and both links see it.
void Race(testsupport::TempDir& dir, bool linked) {
  const std::string first = Lines('A', 71);
  const std::string second = Lines('b', 20);
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    dir.Write("QELMar.DAT", Lines('o', 50));
    if (linked) {
      unlink("other");
      ASSERT_EQ(link("QELMar.DAT", "other"), 0);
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

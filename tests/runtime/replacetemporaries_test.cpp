// The temporary files of a replacement: random names no one can lay in the way, and the ones a
// writer that is gone left behind removed by the next replacement, never one a writer holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/Files.h"
#include "runtime/FilesFaults.h"
#include "runtime/StaleTemporaries.h"
#include "tests/support/Replacing.h"
#include "tests/support/TempDir.h"

namespace {

using runtime::FileStep;

using testsupport::Replace;

class Temporaries : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::ClearFaults();
    runtime::ForgetStaleTemporaryScans();  // each test is a run of its own
  }
  void TearDown() override { runtime::ClearFaults(); }
  testsupport::TempDir dir;
};

TEST_F(Temporaries, NamesLaidInTheWayBeforehandDoNotStopTheSave) {
  // Another user makes every name a writer numbering its files by process and count would try,
  // as directories so that no clean-up may take them away.
  dir.Write("QELMar.DAT", "old");
  for (int n = 1; n <= 150; ++n) {
    const std::string name = ".QELMar.DAT." + std::to_string(getpid()) + "-" + std::to_string(n);
    ASSERT_EQ(mkdir((name + ".new").c_str(), 0755), 0);
  }
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
}

TEST_F(Temporaries, TheStaleOnesOfTheFileGoAndTheHeldOnesStay) {
  dir.Write("QELMar.DAT", "old");
  // The hang-up copies' temporary files are cleaned with the month file's.
  const char* stale[] = {".QELMar.DAT.Ab3dEf9H.new", ".QELMar.DAT.4242-7.new",
                         ".QELMar.DAT.save.Ab3dEf9H.new", ".QELMar.DAT.save.2.Ab3dEf9H.new"};
  for (const char* name : stale) dir.Write(name, "left by a writer killed meanwhile");
  // A writer at work holds its temporary file locked.
  dir.Write(".QELMar.DAT.Live0001.new", "being written");
  const int held = open(".QELMar.DAT.Live0001.new", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // Not temporary files of this file: another month's, the hang-up copy's, other names.
  const char* others[] = {".QELApr.DAT.Ab3dEf9H.new",
                          ".QELMar.DAT.keep.Ab3dEf9H.new",
                          ".QELMar.DAT.Ab3dEf9H.new.keep",
                          "QELMar.DAT.Ab3dEf9H.new",
                          ".QELMar.DAT..new",
                          ".QELMar.DAT.save.x.Ab3dEf9H.new"};
  for (const char* name : others) dir.Write(name, "not ours");
  ASSERT_EQ(mkdir(".QELMar.DAT.Folder01.new", 0755), 0);  // not a file

  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  for (const char* name : stale) EXPECT_FALSE(dir.Exists(name)) << name;
  EXPECT_TRUE(dir.Exists(".QELMar.DAT.Live0001.new"));
  for (const char* name : others) EXPECT_TRUE(dir.Exists(name)) << name;
  EXPECT_TRUE(dir.Exists(".QELMar.DAT.Folder01.new"));
  close(held);
}

TEST_F(Temporaries, OneLeftBecauseItsRemovalFailedGoesAtTheNextSave) {
  dir.Write("QELMar.DAT", "old");
  runtime::InjectFault(FileStep::kSync, 1, EIO);
  runtime::InjectFault(FileStep::kRemove, 1, EIO);
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 160);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "old");
  const std::string left = dir.List();
  EXPECT_EQ(left.find(".QELMar.DAT."), 0u) << left;
  EXPECT_EQ(Replace("QELMar.DAT", "newer"), 0);
  EXPECT_EQ(dir.List(), left) << "the directory is looked through once a run";
  runtime::ForgetStaleTemporaryScans();  // the next run
  EXPECT_EQ(Replace("QELMar.DAT", "newest"), 0);
  EXPECT_EQ(dir.List(), "QELMar.DAT");
  EXPECT_EQ(dir.Read("QELMar.DAT"), "newest");
}

TEST_F(Temporaries, TheSameHoldsForTheConfigurationFile) {
  dir.Write("qel.ini", "1");
  dir.Write(".qel.ini.Ab3dEf9H.new", "2");
  EXPECT_EQ(Replace("qel.ini", "3"), 0);
  EXPECT_EQ(dir.List(), "qel.ini");
  EXPECT_EQ(dir.Read("qel.ini"), "3");
}

TEST_F(Temporaries, AFileSystemWithoutLocksSavesAndLeavesNothing) {
  // NFS without its lock service answers every lock with ENOLCK: the plain write takes none, so
  // neither does the save. A hundred saves with every lock failing so, on a plain file and on
  // one rewritten in place.
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "hard-linked" : "plain");
    runtime::ForgetStaleTemporaryScans();
    dir.Write("QELMar.DAT", "old");
    if (linked) {
      ASSERT_EQ(link("QELMar.DAT", "other"), 0);
    }
    int failed = 0;
    for (int n = 1; n <= 100; ++n) {
      runtime::InjectFault(FileStep::kLock, 1, ENOLCK);
      runtime::InjectFault(FileStep::kLockTemporary, 1, ENOLCK);
      if (Replace("QELMar.DAT", "save " + std::to_string(n)) != 0) ++failed;
      runtime::ClearFaults();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(dir.Read("QELMar.DAT"), "save 100");
    EXPECT_EQ(dir.List(), linked ? "QELMar.DAT other" : "QELMar.DAT") << "temporaries left";
    unlink("other");
  }
}

TEST_F(Temporaries, OneWhoseLockFailsOtherwiseIsRemovedAtOnce) {
  dir.Write("QELMar.DAT", "old");
  runtime::InjectFault(FileStep::kLockTemporary, 1, ENOMEM);
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 8);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "old");
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

TEST_F(Temporaries, OneThatCannotBeLookedAtOnceMadeIsRemovedAtOnce) {
  // For the month file, for a new hang-up copy and for the configuration file.
  for (const char* name : {"QELMar.DAT", "QELMar.DAT.save", "qel.ini"}) {
    SCOPED_TRACE(name);
    dir.Write("QELMar.DAT", "old");
    runtime::InjectFault(FileStep::kCheckTemporary, 1, EIO);
    EXPECT_EQ(Replace(name, "new"), 160);
    EXPECT_EQ(dir.Read("QELMar.DAT"), "old");
    EXPECT_EQ(dir.List(), "QELMar.DAT") << "the temporary file goes with the failure";
  }
}

TEST_F(Temporaries, ARunLooksThroughTheDirectoryOnceBeforeItsFirstSave) {
  // Through a link to the file's real directory, for a file that is there and for a new one.
  ASSERT_EQ(mkdir("data", 0755), 0);
  ASSERT_EQ(symlink("data/QELMar.DAT", "QELMar.DAT"), 0);
  ASSERT_EQ(symlink("data/qel.ini", "qel.ini"), 0);
  dir.Write("data/QELMar.DAT", "old");
  dir.Write("data/.QELMar.DAT.Ab3dEf9H.new", "left by a killed writer");
  dir.Write("data/.qel.ini.Ab3dEf9H.new", "left by a killed writer");
  runtime::RemoveStaleTemporariesOf("QELMar.DAT");
  runtime::RemoveStaleTemporariesOf("qel.ini");
  EXPECT_EQ(testsupport::ListOf("data"), "QELMar.DAT");
  // Once looked through, the save does not look again.
  dir.Write("data/.QELMar.DAT.Zz9yX8wV.new", "left meanwhile");
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  EXPECT_EQ(testsupport::ListOf("data"), ".QELMar.DAT.Zz9yX8wV.new QELMar.DAT");
}

}  // namespace

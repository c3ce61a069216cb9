// A save that fails at any step: the run-time error with its number, the old file's bytes
// unchanged, and no temporary file left behind. Real kernel faults where this machine can make
// them, the file layer's seam for the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "monthsheet/MonthSheet.h"
#include "runtime/ErrorNumbers.h"
#include "runtime/FilesFaults.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::Entries;
using monthsheet::FileLoaded;
using monthsheet::InitSheet;
using runtime::FileStep;

const std::string kOldBytes = "old month file\r\nsecond line\r\n";

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::ClearFaults();
    InitSheet();
    testsupport::ChooseMonth("Mar");
    Entries[1] = "NEW CONTENT";
  }
  void TearDown() override { runtime::ClearFaults(); }

  // The save ends with `number`, reported from the month file's module; what is left on the
  // disk is `list`, with the old bytes in the month file when there was one.
  void ExpectFailedSave(const runtime::Outcome& outcome, int number, const std::string& list,
                        bool hadOldFile = true) {
    EXPECT_EQ(outcome.exitCode, number);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "Runtime error %03d at 0030:", number);
    EXPECT_EQ(outcome.report.substr(0, 26), prefix);
    EXPECT_EQ(outcome.report.substr(outcome.report.size() < 3 ? 0 : outcome.report.size() - 3),
              ".\r\n");
    EXPECT_EQ(dir.List(), list);
    if (hadOldFile) {
      EXPECT_EQ(dir.Read("QELMar.DAT"), kOldBytes);
    }
  }

  testsupport::TempDir dir;
};

TEST_F(SaveFaults, EveryStepFailingWithEachRelevantError) {
  struct Case {
    FileStep step;
    int error;
    int number;
  } cases[] = {
      {FileStep::kCreate, EACCES, 5},   {FileStep::kCreate, EPERM, 5},
      {FileStep::kCreate, EMFILE, 4},   {FileStep::kCreate, ENFILE, 4},
      {FileStep::kCreate, ENOSPC, 101}, {FileStep::kCreate, EDQUOT, 101},
      {FileStep::kCreate, EROFS, 150},  {FileStep::kCreate, ENXIO, 152},
      {FileStep::kCreate, EIO, 160},    {FileStep::kCreate, ENAMETOOLONG, 3},
      {FileStep::kSync, EIO, 160},      {FileStep::kSync, ENOSPC, 101},
      {FileStep::kSync, EDQUOT, 101},   {FileStep::kSync, EROFS, 150},
      {FileStep::kOpenOld, EIO, 160},   {FileStep::kOpenOld, EMFILE, 4},
      {FileStep::kOpenOld, ENFILE, 4},  {FileStep::kRename, EACCES, 5},
      {FileStep::kRename, EPERM, 5},    {FileStep::kRename, EBUSY, 5},
      {FileStep::kRename, EROFS, 150},  {FileStep::kRename, EIO, 160},
      {FileStep::kRename, ENOSPC, 101}, {FileStep::kRename, EXDEV, 162},
      {FileStep::kRename, EMLINK, 162},
  };
  for (bool hadOldFile : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(c.step) << " errno "
                                        << c.error << (hadOldFile ? "" : " new file"));
      if (hadOldFile) {
        dir.Write("QELMar.DAT", kOldBytes);
      } else {
        unlink("QELMar.DAT");
      }
      runtime::InjectFault(c.step, 1, c.error);
      const runtime::Outcome outcome = testsupport::SaveToEnd();
      runtime::ClearFaults();
      const bool refusedRename =
          c.step == FileStep::kRename &&
          (c.error == EACCES || c.error == EPERM || c.error == EBUSY || c.error == EXDEV);
      const bool full = (c.step == FileStep::kCreate || c.step == FileStep::kSync) &&
                        (c.error == ENOSPC || c.error == EDQUOT);
      if (hadOldFile && ((c.step == FileStep::kCreate && c.number == 5) || refusedRename || full)) {
        // The directory refuses the temporary file, the disk holds no second copy, or the
        // rename is refused where the plain write would go through: the existing file is
        // rewritten in place.
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(dir.Read("QELMar.DAT").substr(0, 13), "NEW CONTENT\r\n");
        EXPECT_EQ(dir.List(), "QELMar.DAT");
        continue;
      }
      ExpectFailedSave(outcome, c.number, hadOldFile ? "QELMar.DAT" : "", hadOldFile);
    }
  }
}

TEST_F(SaveFaults, AFailedCloseAfterTheRenameIsNoFailedSave) {
  // The temporary file is closed only after the rename (its lock tells cleaners a writer holds
  // it until then), and synced before it: once the new file stands, the save has succeeded.
  for (int error : {EIO, ENOSPC, EDQUOT}) {
    SCOPED_TRACE(error);
    dir.Write("QELMar.DAT", kOldBytes);
    runtime::InjectFault(FileStep::kClose, 1, error);
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    runtime::ClearFaults();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
    EXPECT_EQ(dir.Read("QELMar.DAT").substr(0, 13), "NEW CONTENT\r\n");
    EXPECT_EQ(dir.List(), "QELMar.DAT");
  }
}

TEST_F(SaveFaults, TheOneWriteFailingWithEachRelevantError) {
  // A disk or quota full for the second copy (ENOSPC, EDQUOT) takes the save in the old file's
  // room instead; a size limit or a short write is never worked around in place, where a put-back
  // could come short too.
  struct Case {
    int error;
    int number;  // 0: saved in place
  } cases[] = {{ENOSPC, 0}, {EDQUOT, 0},  {EFBIG, 101}, {runtime::kShortWrite, 101},
               {EIO, 160},  {EROFS, 150}, {ENXIO, 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "errno " << c.error);
    dir.Write("QELMar.DAT", kOldBytes);
    runtime::InjectFault(FileStep::kWrite, 1, c.error);
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    runtime::ClearFaults();
    if (c.number == 0) {
      EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
      EXPECT_EQ(dir.Read("QELMar.DAT").substr(0, 13), "NEW CONTENT\r\n");
      EXPECT_EQ(dir.List(), "QELMar.DAT");
    } else {
      ExpectFailedSave(outcome, c.number, "QELMar.DAT");
    }
  }
}

TEST_F(SaveFaults, TheTwelveLinesGoToTheDiskInOneWrite) {
  // A fault armed for a second write never fires: the save makes one.
  dir.Write("QELMar.DAT", kOldBytes);
  runtime::InjectFault(FileStep::kWrite, 2, EIO);
  const runtime::Outcome outcome = testsupport::SaveToEnd();
  runtime::ClearFaults();
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_EQ(dir.Read("QELMar.DAT").size(), 11u + 2 + 11 * 73);
}

TEST_F(SaveFaults, TheReportNamesWhichCheckFailed) {
  // The create is a check of its own. The entries' characters and line ends are gathered and
  // reach the disk in one write at the close, so a fault in that write, the sync or the rename
  // is reported by the close's check.
  const FileStep steps[] = {FileStep::kCreate, FileStep::kWrite, FileStep::kSync,
                            FileStep::kRename};
  std::vector<std::string> places;
  for (FileStep step : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(step));
    dir.Write("QELMar.DAT", kOldBytes);
    runtime::InjectFault(step, 1, EIO);
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    runtime::ClearFaults();
    ASSERT_EQ(outcome.exitCode, 160);
    places.push_back(testsupport::PlaceOf(outcome.report));
  }
  EXPECT_NE(places[0], places[1]);
  EXPECT_EQ(places[1], places[2]);
  EXPECT_EQ(places[1], places[3]);
  // The same check gives the same place every time.
  dir.Write("QELMar.DAT", kOldBytes);
  runtime::InjectFault(FileStep::kCreate, 1, EIO);
  EXPECT_EQ(testsupport::PlaceOf(testsupport::SaveToEnd().report), places[0]);
}

TEST_F(SaveFaults, AReadOnlyFileByItsModeBitsIsRefusedEvenForRoot) {
  for (mode_t mode : {0444, 0400, 0555, 0000}) {
    SCOPED_TRACE(mode);
    dir.Write("QELMar.DAT", kOldBytes);
    ASSERT_EQ(chmod("QELMar.DAT", mode), 0);
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    EXPECT_EQ(outcome.exitCode, 5);
    struct stat info {};
    ASSERT_EQ(stat("QELMar.DAT", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    ASSERT_EQ(chmod("QELMar.DAT", 0644), 0);
    ExpectFailedSave(outcome, 5, "QELMar.DAT");
  }
}

TEST_F(SaveFaults, ADirectoryOfTheMonthsNameIsAccessDenied) {
  ASSERT_EQ(mkdir("QELMar.DAT", 0755), 0);
  ExpectFailedSave(testsupport::SaveToEnd(), 5, "QELMar.DAT", false);
  struct stat info {};
  ASSERT_EQ(stat("QELMar.DAT", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(SaveFaults, AFullDiskTakesTheSaveOnlyWhereTheOldFileHasTheRoom) {
  // The plain write reuses the old file's room: so does the save, rewriting it in place when the
  // disk holds no second copy. Where even that room is short (an empty month file holds none, a
  // new month has no file), the save is disk full and the old file stays as it was.
  testsupport::SmallDisk disk(dir.Path() + "/disk", 64);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  ASSERT_EQ(chdir((dir.Path() + "/disk").c_str()), 0);
  struct Case {
    const char* what;
    const char* old;  // nullptr: no month file yet
    bool linked;
    bool saved;
  } cases[] = {{"a plain file", "old month file\r\nsecond line\r\n", false, true},
               {"a file with two links", "old month file\r\nsecond line\r\n", true, true},
               {"an empty file", "", false, false},
               {"an empty file with two links", "", true, false},
               {"a new month", nullptr, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.old != nullptr) dir.Write("disk/QELMar.DAT", c.old);
    if (c.linked) {
      ASSERT_EQ(link("QELMar.DAT", "other"), 0);
    }
    disk.Fill("filler");
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    std::string list = c.old != nullptr ? "QELMar.DAT filler" : "filler";
    if (c.linked) list += " other";
    EXPECT_EQ(testsupport::ListOf("."), list);
    if (c.saved) {
      EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
      EXPECT_EQ(dir.Read("disk/QELMar.DAT").substr(0, 13), "NEW CONTENT\r\n");
      EXPECT_EQ(dir.Read("disk/QELMar.DAT").size(), 816u);
    } else {
      EXPECT_EQ(outcome.exitCode, 101);
      EXPECT_EQ(outcome.report.substr(0, 25), "Runtime error 101 at 0030");
      if (c.old != nullptr) {
        EXPECT_EQ(dir.Read("disk/QELMar.DAT"), c.old);
      }
    }
    if (c.linked) {
      EXPECT_EQ(dir.Read("disk/other"), dir.Read("disk/QELMar.DAT"));
    }
    unlink("filler");
    unlink("other");
    unlink("QELMar.DAT");
  }
  ASSERT_EQ(chdir((dir.Path()).c_str()), 0);
}

TEST_F(SaveFaults, AReadOnlyFileSystemIsWriteProtected) {
  testsupport::SmallDisk disk(dir.Path() + "/disk", 64);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  dir.Write("disk/QELMar.DAT", kOldBytes);
  if (!disk.RemountReadOnly()) GTEST_SKIP() << "cannot make the small tmpfs read-only";
  ASSERT_EQ(chdir((dir.Path() + "/disk").c_str()), 0);
  const runtime::Outcome outcome = testsupport::SaveToEnd();
  ASSERT_EQ(chdir((dir.Path()).c_str()), 0);
  EXPECT_EQ(outcome.exitCode, 150);
  EXPECT_EQ(dir.Read("disk/QELMar.DAT"), kOldBytes);
  EXPECT_EQ(testsupport::ListOf("disk"), "QELMar.DAT");
}

// The size limit of the child process, in bytes.
rlim_t sizeLimit = 0;

TEST_F(SaveFaults, AFileSizeLimitIsDiskFullNotAKill) {
  // The file is 816 bytes: "NEW CONTENT" CR LF and eleven blank entries. 0 and 13 stop a
  // write that starts at the limit (the kernel would send SIGXFSZ); the others make a write that
  // crosses it come back short.
  for (rlim_t limit : {0, 5, 13, 50, 815}) {
    SCOPED_TRACE(limit);
    dir.Write("QELMar.DAT", kOldBytes);
    sizeLimit = limit;
    const runtime::Outcome outcome = testsupport::RunToEndInChild(
        [] {
          const rlimit size{sizeLimit, sizeLimit};
          setrlimit(RLIMIT_FSIZE, &size);
        },
        [] { monthsheet::SaveMonthFile(); });
    ExpectFailedSave(outcome, 101, "QELMar.DAT");
  }
  // The whole file fits: the limit is no fault.
  sizeLimit = 816;
  const runtime::Outcome outcome = testsupport::RunToEndInChild(
      [] {
        const rlimit size{sizeLimit, sizeLimit};
        setrlimit(RLIMIT_FSIZE, &size);
      },
      [] { monthsheet::SaveMonthFile(); });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(dir.Read("QELMar.DAT").size(), 816u);
}

TEST_F(SaveFaults, NoFreeFileHandleIsTooManyOpenFiles) {
  dir.Write("QELMar.DAT", kOldBytes);
  const runtime::Outcome outcome = testsupport::RunToEndInChild(
      [] {
        int lowestFree = 0;
        while (fcntl(lowestFree, F_GETFD) != -1) ++lowestFree;
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        setrlimit(RLIMIT_NOFILE, &limit);
      },
      [] { monthsheet::SaveMonthFile(); });
  ExpectFailedSave(outcome, 4, "QELMar.DAT");
}

// A writable file in a directory the user may not write: no temporary file can stand beside
// it, so the file is rewritten in place; a failure there still puts the old bytes back.
void SaveInLockedDirectory(void (*body)(), runtime::Outcome& outcome, bool& skipped,
                           testsupport::TempDir& dir) {
  ASSERT_EQ(mkdir("locked", 0755), 0);
  dir.Write("locked/QELMar.DAT", kOldBytes);
  ASSERT_EQ(chmod("locked/QELMar.DAT", 0666), 0);  // the file itself may be written
  if (geteuid() == 0) {
    // Root may write any directory: the save runs as an ordinary user in a child.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chdir("locked"), 0);
    outcome = testsupport::RunToEndInChild(
        [] {
          if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
        },
        body);
  } else {
    ASSERT_EQ(chmod("locked", 0555), 0);
    ASSERT_EQ(chdir("locked"), 0);
    outcome = runtime::Run(body);
  }
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  chmod("locked", 0755);
  skipped = outcome.exitCode == 99;
}

// Takes SaveInLockedDirectory's directory away again, so that the next round makes it afresh.
void RemoveLockedDirectory() {
  chmod("locked", 0755);
  unlink("locked/QELMar.DAT");
  rmdir("locked");
}

TEST_F(SaveFaults, AFileInADirectoryWithoutWritePermissionIsRewrittenInPlace) {
  runtime::Outcome outcome;
  bool skipped = false;
  SaveInLockedDirectory([] { monthsheet::SaveMonthFile(); }, outcome, skipped, dir);
  if (skipped) GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  const std::string saved = dir.Read("locked/QELMar.DAT");
  EXPECT_EQ(saved.substr(0, 13), "NEW CONTENT\r\n");
  EXPECT_EQ(saved.size(), 11u + 2 + 11 * 73);
  EXPECT_EQ(testsupport::ListOf("locked"), "QELMar.DAT");
}

// The fault of one step of a rewrite in place, for the child that saves.
FileStep rewriteStep;
int rewriteError;

TEST_F(SaveFaults, AFailedRewriteInPlacePutsTheOldBytesBackAndNamesItsOwnError) {
  // Each step's own error number: the rewrite uses the file opened and locked at the start, so
  // no reopen can stand in with another number.
  struct Case {
    FileStep step;
    int error;
    int number;
  } cases[] = {
      {FileStep::kCopyWrite, EIO, 160},    {FileStep::kCopyWrite, ENOSPC, 101},
      {FileStep::kCopyWrite, EDQUOT, 101}, {FileStep::kCopyWrite, runtime::kShortWrite, 101},
      {FileStep::kCopyTruncate, EIO, 160}, {FileStep::kCopyTruncate, EROFS, 150},
      {FileStep::kCopySync, EIO, 160},     {FileStep::kCopySync, ENOSPC, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "step " << static_cast<int>(c.step) << " errno " << c.error);
    rewriteStep = c.step;
    rewriteError = c.error;
    runtime::Outcome outcome;
    bool skipped = false;
    SaveInLockedDirectory(
        [] {
          runtime::InjectFault(rewriteStep, 1, rewriteError);
          monthsheet::SaveMonthFile();
        },
        outcome, skipped, dir);
    if (skipped) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(outcome.exitCode, c.number);
    EXPECT_EQ(dir.Read("locked/QELMar.DAT"), kOldBytes);
    EXPECT_EQ(testsupport::ListOf("locked"), "QELMar.DAT");
    RemoveLockedDirectory();
  }
}

TEST_F(SaveFaults, AFileSizeLimitLeavesAFileRewrittenInPlaceWhole) {
  // prlimit --fsize below the new length, a file of the user's own in a directory they may not
  // write: the rewrite is refused before a byte changes.
  for (rlim_t limit : {100, 500}) {
    SCOPED_TRACE(limit);
    sizeLimit = limit;
    runtime::Outcome outcome;
    bool skipped = false;
    SaveInLockedDirectory(
        [] {
          const rlimit size{sizeLimit, sizeLimit};
          setrlimit(RLIMIT_FSIZE, &size);
          monthsheet::SaveMonthFile();
        },
        outcome, skipped, dir);
    if (skipped) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(outcome.exitCode, 101);
    EXPECT_EQ(testsupport::PlaceOf(outcome.report).substr(0, 5), "0030:");
    EXPECT_EQ(dir.Read("locked/QELMar.DAT"), kOldBytes);
    EXPECT_EQ(testsupport::ListOf("locked"), "QELMar.DAT");
    RemoveLockedDirectory();
  }
}

TEST_F(SaveFaults, ARewriteThatCannotPutTheOldLinesBackKeepsTheTypingAndSaysSo) {
  // A hard-linked month file is rewritten in place; its sync fails, and so does the put-back
  // of the old lines: the new lines stand whole, the typing is kept in the hang-up copy, and
  // the report's place 0BAD says the month file may be damaged.
  dir.Write("QELMar.DAT", kOldBytes);
  ASSERT_EQ(link("QELMar.DAT", "other"), 0);
  runtime::InjectFault(FileStep::kCopySync, 1, EIO);
  runtime::InjectFault(FileStep::kPutBack, 1, EIO);
  const runtime::Outcome outcome = testsupport::SaveToEnd();
  EXPECT_EQ(outcome.exitCode, 160);
  EXPECT_EQ(testsupport::PlaceOf(outcome.report).substr(0, 5), "0BAD:");
  const std::string sheet = monthsheet::MonthFileBytes(Entries);
  EXPECT_EQ(dir.Read("QELMar.DAT.save"), sheet);
  EXPECT_EQ(dir.Read("QELMar.DAT"), sheet);
  EXPECT_EQ(dir.List(), "QELMar.DAT QELMar.DAT.save other");
}

TEST_F(SaveFaults, ARewriteThatPutsTheOldLinesBackLeavesNoCopy) {
  dir.Write("QELMar.DAT", kOldBytes);
  ASSERT_EQ(link("QELMar.DAT", "other"), 0);
  runtime::InjectFault(FileStep::kCopySync, 1, EIO);
  const runtime::Outcome outcome = testsupport::SaveToEnd();
  EXPECT_EQ(outcome.exitCode, 160);
  EXPECT_EQ(testsupport::PlaceOf(outcome.report).substr(0, 5), "0030:");
  EXPECT_EQ(dir.Read("QELMar.DAT"), kOldBytes);
  EXPECT_EQ(dir.List(), "QELMar.DAT other");
}

TEST_F(SaveFaults, AMonthFileThatIsThereButCouldNotBeReadIsNeverOverwritten) {
  // The open at the load fails: the sheet starts blank, and a save ends with that open's error,
  // the file as it was. A file that is not there is a new month, saved as ever.
  struct Case {
    const char* what;
    int error;
    int number;  // of the save; 0: it is saved
  } cases[] = {
      {"a disk error", EIO, 161},         {"no read permission", EACCES, 5},
      {"no free file handle", EMFILE, 4}, {"the system's table full", ENFILE, 4},
      {"not there after all", ENOENT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("QELMar.DAT", kOldBytes);
    testsupport::ChooseMonth("Mar");
    runtime::InjectFault(FileStep::kOpenRead, 1, c.error);
    EXPECT_EQ(testsupport::LoadToEnd().exitCode, 0);
    runtime::ClearFaults();
    EXPECT_FALSE(FileLoaded);
    Entries[1] = "TYPED ON THE BLANK SHEET";
    const runtime::Outcome outcome = testsupport::SaveToEnd();
    if (c.number == 0) {
      EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
      EXPECT_EQ(dir.Read("QELMar.DAT").substr(0, 26), "TYPED ON THE BLANK SHEET\r\n");
    } else {
      ExpectFailedSave(outcome, c.number, "QELMar.DAT");
    }
  }
}

TEST_F(SaveFaults, AFileWithoutReadPermissionIsKeptFromAnOrdinaryUser) {
  dir.Write("QELMar.DAT", kOldBytes);
  ASSERT_EQ(chmod("QELMar.DAT", 0222), 0);  // writable, not readable
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);  // the ordinary user may make files there
  }
  const runtime::Outcome outcome = testsupport::RunToEndInChild(
      [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
      },
      [] {
        monthsheet::LoadMonthFile();
        if (monthsheet::FileLoaded) runtime::Halt(98);
        monthsheet::SaveMonthFile();
      });
  if (outcome.exitCode == 99) GTEST_SKIP() << "cannot run as an ordinary user here";
  ASSERT_EQ(chmod("QELMar.DAT", 0644), 0);
  ExpectFailedSave(outcome, 5, "QELMar.DAT");
}

TEST_F(SaveFaults, ANewMonthIsSavedAsEver) {
  testsupport::ChooseMonth("Mar");
  EXPECT_EQ(testsupport::LoadToEnd().exitCode, 0);
  EXPECT_EQ(testsupport::SaveToEnd().exitCode, 0);
  EXPECT_EQ(dir.Read("QELMar.DAT").substr(0, 13), "NEW CONTENT\r\n");
}

}  // namespace

// The file layer: reading with the failure handed back, names in any letter case, and the safe
// replacement of a file.
#include "runtime/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/FilesFaults.h"
#include "runtime/Replace.h"
#include "tests/support/TempDir.h"

namespace {

using runtime::FileStep;

// Every test starts and ends with no fault armed, since a fault left over would fire in the next
// test's file calls. Bare names such as "data" and names given to `dir` mean the same files, so
// the tests rely on the temporary directory being the current one.
class Files : public ::testing::Test {
 protected:
  void SetUp() override { runtime::ClearFaults(); }
  void TearDown() override { runtime::ClearFaults(); }
  testsupport::TempDir dir;
};

// Replaces `name` with the parts written one after the other: the first failure's number, or 0.
int Replace(const std::string& name, const std::vector<std::string>& parts) {
  // An early return leaves the clean-up to this object: when it goes out of scope without a
  // commit, its temporary file is removed. The callers can therefore check the directory's list
  // right after a failure.
  runtime::Replacement file;
  if (int number = runtime::BeginReplace(file, name)) return number;
  for (const std::string& part : parts) {
    if (int number = runtime::WriteReplace(file, part)) return number;
  }
  return runtime::CommitReplace(file);
}

// Uses lstat, so a symbolic link is judged itself and not its target; the S_ISLNK checks depend on
// that. StatOf follows links instead.
mode_t ModeOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(lstat(name.c_str(), &info), 0) << name;
  return info.st_mode;
}

struct stat StatOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(stat(name.c_str(), &info), 0) << name;
  return info;
}

// ---- Reading --------------------------------------------------------------------------------

TEST_F(Files, ReadsAFileToItsEnd) {
  dir.Write("data", "abcdef");
  runtime::InputFile file;
  ASSERT_EQ(runtime::OpenInput(file, "data"), 0);
  // Six bytes read through a buffer of four come as 4, then 2, then 0. A short count is no error,
  // and only 0 means the end.
  std::uint8_t bytes[4];
  ASSERT_EQ(runtime::ReadInput(file, bytes, 4), 4);
  EXPECT_EQ(std::string(bytes, bytes + 4), "abcd");
  ASSERT_EQ(runtime::ReadInput(file, bytes, 4), 2);
  EXPECT_EQ(std::string(bytes, bytes + 2), "ef");
  EXPECT_EQ(runtime::ReadInput(file, bytes, 4), 0);
  EXPECT_EQ(runtime::CloseInput(file), 0);
}

// A missing file is 2, but a missing directory on the way to it is 3, as is a link that leads to
// itself. A directory in the file's place is 5. After each failure the handle stays -1, so nothing
// is left to close.
TEST_F(Files, OpeningForReadingHandsTheFailureBack) {
  ASSERT_EQ(mkdir("folder", 0755), 0);
  ASSERT_EQ(symlink("loop", "loop"), 0);
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"absent", 2}, {"folder", 5}, {"nowhere/absent", 3}, {"loop", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::InputFile file;
    EXPECT_EQ(runtime::OpenInput(file, c.name), c.number);
    EXPECT_EQ(file.fd, -1);
  }
}

TEST_F(Files, ReadFailuresAreNumberedAndInterruptedReadsRepeated) {
  dir.Write("data", "abc");
  runtime::InputFile file;
  ASSERT_EQ(runtime::OpenInput(file, "data"), 0);
  std::uint8_t bytes[8];
  // The interrupted call is repeated inside ReadInput, so the caller sees just the three bytes.
  runtime::InjectFault(FileStep::kRead, 1, EINTR);
  EXPECT_EQ(runtime::ReadInput(file, bytes, 8), 3);
  runtime::InjectFault(FileStep::kRead, 1, EIO);
  // The file is already at its end here, so a read without the fault would give 0. A failure comes
  // back as the negated number, which keeps 161 apart from a count of 161 bytes.
  EXPECT_EQ(runtime::ReadInput(file, bytes, 8), -161);
  EXPECT_EQ(runtime::CloseInput(file), 0);
}

// ---- Names in any letter case ---------------------------------------------------------------

TEST_F(Files, FindsTheNameInAnyLetterCase) {
  // The exact name wins wherever it is present. Otherwise the expected picks agree with byte
  // order, capitals first: QELMAR.DAT comes before QelMar.dat, and that before qelmar.dat. With no
  // match the name asked for comes back unchanged, ready for a new file; a name one letter shorter
  // or longer is no match.
  struct Case {
    std::vector<const char*> present;
    const char* found;
  } cases[] = {
      {{}, "QELMar.DAT"},
      {{"QELMar.DAT"}, "QELMar.DAT"},
      {{"QELMAR.DAT"}, "QELMAR.DAT"},
      {{"qelmar.dat", "QELMAR.DAT", "QelMar.dat"}, "QELMAR.DAT"},
      {{"qelmar.dat", "QelMAR.dat"}, "QelMAR.dat"},
      {{"QELMar.DAT", "QELMAR.DAT", "qelmar.dat"}, "QELMar.DAT"},
      {{"QELMar.DA", "QELMar.DATX", "QELApr.DAT"}, "QELMar.DAT"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each row, so that names from an earlier row cannot be found in a later
    // one.
    testsupport::TempDir inner;
    for (const char* name : c.present) inner.Write(name, "x");
    SCOPED_TRACE("present: " + inner.List());
    EXPECT_EQ(runtime::FindIgnoringCase("QELMar.DAT"), c.found);
  }
}

TEST_F(Files, AnExactNameOfAnyKindWinsAndDirectoryPartsAreNotSearched) {
  ASSERT_EQ(mkdir("QELMar.DAT", 0755), 0);
  dir.Write("QELMAR.DAT", "x");
  EXPECT_EQ(runtime::FindIgnoringCase("QELMar.DAT"), "QELMar.DAT");
  // The link's target does not exist, yet the link's own name is an exact match. A lookup that
  // followed links would miss it and settle on QEL.INI.
  ASSERT_EQ(symlink("gone", "qel.ini"), 0);
  dir.Write("QEL.INI", "x");
  EXPECT_EQ(runtime::FindIgnoringCase("qel.ini"), "qel.ini");
  // QELMAR.DAT is there and differs just in case, but a name with a directory part comes back as
  // it was given.
  EXPECT_EQ(runtime::FindIgnoringCase("./QELMAR.dat"), "./QELMAR.dat");
}

// ---- Replacing a file -----------------------------------------------------------------------

TEST_F(Files, ANewFileGetsTheBytesAndTheUmasksMode) {
  for (mode_t mask : {022, 077, 0}) {
    SCOPED_TRACE(mask);
    const mode_t previous = umask(mask);
    EXPECT_EQ(Replace("qel.ini", {"3"}), 0);
    // The umask belongs to the whole process, so it is put back before any check can end the test.
    umask(previous);
    EXPECT_EQ(dir.Read("qel.ini"), "3");
    // A new file gets 0666 less the mask: 022 gives 0644, 077 gives 0600 and 0 gives 0666.
    EXPECT_EQ(ModeOf("qel.ini") & 07777, 0666 & ~mask);
    EXPECT_EQ(dir.List(), "qel.ini");
    // Without this the next round would replace an existing file and keep its mode, and the new
    // mask would go untested.
    ASSERT_EQ(unlink("qel.ini"), 0);
  }
}

TEST_F(Files, AnExistingFileKeepsItsModeAndOwner) {
  // 0220 can be written but not read, so an ordinary user's replacement has to work without
  // reading the old bytes. 02664 checks that the set-group-ID bit is carried over too.
  for (mode_t mode : {0600, 0640, 0604, 0220, 0755, 02664}) {
    SCOPED_TRACE(mode);
    dir.Write("QELMar.DAT", "old bytes");
    ASSERT_EQ(chmod("QELMar.DAT", mode), 0);
    const bool root = geteuid() == 0;
    if (root) {
      // This chown comes after the chmod. Linux keeps the set-group-ID bit of 02664 here because
      // the group has no execute bit; a mode such as 02775 would lose it before the replacement
      // began.
      ASSERT_EQ(chown("QELMar.DAT", 1234, 5678), 0);
    }
    ASSERT_EQ(Replace("QELMar.DAT", {"new", " bytes"}), 0);
    EXPECT_EQ(ModeOf("QELMar.DAT") & 07777, mode);
    ASSERT_EQ(chmod("QELMar.DAT", 0600), 0);  // so that an ordinary user may read it back
    EXPECT_EQ(dir.Read("QELMar.DAT"), "new bytes");
    if (root) {
      EXPECT_EQ(StatOf("QELMar.DAT").st_uid, 1234u);
      EXPECT_EQ(StatOf("QELMar.DAT").st_gid, 5678u);
    }
    EXPECT_EQ(dir.List(), "QELMar.DAT");
  }
}

TEST_F(Files, ReadOnlyFilesAndDirectoriesAreRefusedUntouched) {
  struct Case {
    mode_t mode;
    bool directory;
  } cases[] = {{0444, false}, {0555, false}, {0000, false}, {0400, false}, {0755, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    testsupport::TempDir inner;
    if (c.directory) {
      ASSERT_EQ(mkdir("QELMar.DAT", c.mode), 0);
    } else {
      inner.Write("QELMar.DAT", "old bytes");
      ASSERT_EQ(chmod("QELMar.DAT", c.mode), 0);
    }
    runtime::Replacement file;
    EXPECT_EQ(runtime::BeginReplace(file, "QELMar.DAT"), 5);
    // After a failed begin, the write and the commit give the same number again and touch nothing,
    // so a caller that checks late still gets the first error.
    EXPECT_EQ(runtime::WriteReplace(file, "new"), 5);
    EXPECT_EQ(runtime::CommitReplace(file), 5);
    EXPECT_EQ(inner.List(), "QELMar.DAT");
    if (!c.directory) {
      EXPECT_EQ(ModeOf("QELMar.DAT") & 07777, c.mode);
      chmod("QELMar.DAT", 0600);
      EXPECT_EQ(inner.Read("QELMar.DAT"), "old bytes");
    }
  }
}

TEST_F(Files, SymbolicLinksStayAndTheirTargetsAreReplaced) {
  ASSERT_EQ(mkdir("data", 0755), 0);
  dir.Write("data/real.dat", "old");
  ASSERT_EQ(chmod("data/real.dat", 0640), 0);
  ASSERT_EQ(symlink("real.dat", "data/hop"), 0);    // relative to its own directory
  ASSERT_EQ(symlink("data/hop", "QELMar.DAT"), 0);  // a chain of two links
  ASSERT_EQ(symlink((dir.Path() + "/data/real.dat").c_str(), "QELApr.DAT"), 0);
  ASSERT_EQ(symlink("data/new.dat", "QELMay.DAT"), 0);  // dangling: the target is made

  // QELMar.DAT leads to data/hop, and hop's "real.dat" counts from data, not from the current
  // directory. A wrong base would make a stray real.dat here, which the list at the end would
  // show.
  ASSERT_EQ(Replace("QELMar.DAT", {"first"}), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf("QELMar.DAT")));
  EXPECT_TRUE(S_ISLNK(ModeOf("data/hop")));
  EXPECT_EQ(dir.Read("data/real.dat"), "first");
  EXPECT_EQ(ModeOf("data/real.dat") & 07777, 0640u);

  ASSERT_EQ(Replace("QELApr.DAT", {"second"}), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf("QELApr.DAT")));
  EXPECT_EQ(dir.Read("data/real.dat"), "second");

  ASSERT_EQ(Replace("QELMay.DAT", {"third"}), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf("QELMay.DAT")));
  EXPECT_EQ(dir.Read("data/new.dat"), "third");

  EXPECT_EQ(dir.List(), "QELApr.DAT QELMar.DAT QELMay.DAT data");
  EXPECT_EQ(testsupport::ListOf("data"), "hop new.dat real.dat");
}

TEST_F(Files, LinksThatGoNowhereArePathErrors) {
  ASSERT_EQ(symlink("QELMar.DAT", "QELMar.DAT"), 0);
  ASSERT_EQ(symlink("missing/QELApr.DAT", "QELApr.DAT"), 0);
  EXPECT_EQ(Replace("QELMar.DAT", {"x"}), 3);
  EXPECT_EQ(Replace("QELApr.DAT", {"x"}), 3);
  EXPECT_EQ(dir.List(), "QELApr.DAT QELMar.DAT");
}

TEST_F(Files, HardLinksKeepSeeingOneFile) {
  dir.Write("QELMar.DAT", "old content, longer than the new");
  ASSERT_EQ(link("QELMar.DAT", "other"), 0);
  // A rename would give QELMar.DAT a new inode and leave "other" with the old content. The
  // unchanged inode and link count show that the file was rewritten in place.
  const ino_t inode = StatOf("QELMar.DAT").st_ino;
  // "short" covers 5 of the 32 old bytes, so without a truncate the file would read "shortontent,
  // longer than the new". The second content makes the file grow.
  for (const char* content : {"short", "a content longer than anything that stood there before"}) {
    ASSERT_EQ(Replace("QELMar.DAT", {content}), 0);
    EXPECT_EQ(dir.Read("QELMar.DAT"), content);
    EXPECT_EQ(dir.Read("other"), content);
    EXPECT_EQ(StatOf("QELMar.DAT").st_ino, inode);
    EXPECT_EQ(StatOf("QELMar.DAT").st_nlink, 2u);
    EXPECT_EQ(dir.List(), "QELMar.DAT other");
  }
}

TEST_F(Files, AFailedCopyIntoAHardLinkedFilePutsTheOldBytesBack) {
  const std::string old = "old content of the linked file";
  // kOpenOld fails before anything is rewritten. By kCopySync the new bytes already stand in the
  // file, so there the old ones have to be written back over them.
  for (FileStep step :
       {FileStep::kOpenOld, FileStep::kCopyWrite, FileStep::kCopyTruncate, FileStep::kCopySync}) {
    SCOPED_TRACE(static_cast<int>(step));
    dir.Write("QELMar.DAT", old);
    // The link is made in the first round only. Later rounds find both names still on one file,
    // and a second link call would fail.
    if (access("other", F_OK) != 0) {
      ASSERT_EQ(link("QELMar.DAT", "other"), 0);
    }
    runtime::InjectFault(step, 1, EIO);
    EXPECT_EQ(Replace("QELMar.DAT", {"new"}), 160);
    EXPECT_EQ(dir.Read("QELMar.DAT"), old);
    EXPECT_EQ(dir.Read("other"), old);
    EXPECT_EQ(dir.List(), "QELMar.DAT other");
    runtime::ClearFaults();
  }
}

TEST_F(Files, InterruptedCallsAreRepeatedNeverReported) {
  for (FileStep step : {FileStep::kCreate, FileStep::kWrite, FileStep::kSync, FileStep::kClose,
                        FileStep::kRename, FileStep::kSyncDirectory}) {
    SCOPED_TRACE(static_cast<int>(step));
    dir.Write("QELMar.DAT", "old");
    runtime::InjectFault(step, 1, EINTR);
    // The repeat of an interrupted call counts as an occurrence of its own, so this second fault
    // meets the repeat: retrying just once is not enough.
    runtime::InjectFault(step, 2, EINTR);
    EXPECT_EQ(Replace("QELMar.DAT", {"new", "!"}), 0);
    EXPECT_EQ(dir.Read("QELMar.DAT"), "new!");
    EXPECT_EQ(dir.List(), "QELMar.DAT");
    runtime::ClearFaults();
  }
}

TEST_F(Files, OnceTheNewFileStandsNothingAfterTheRenameFailsTheSave) {
  // The file holds the new content: a directory that cannot be opened or synced, or a close
  // that complains, is no failed save.
  struct Case {
    FileStep step;
    int occurrence;  // of the directory step: 1 its open, 2 its fsync
    int error;
  } cases[] = {{FileStep::kSyncDirectory, 1, EACCES}, {FileStep::kSyncDirectory, 1, EMFILE},
               {FileStep::kSyncDirectory, 2, EIO},    {FileStep::kSyncDirectory, 2, EINVAL},
               {FileStep::kSyncDirectory, 2, EROFS},  {FileStep::kClose, 1, EIO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "step " << static_cast<int>(c.step) << " errno " << c.error);
    dir.Write("QELMar.DAT", "old");
    runtime::InjectFault(c.step, c.occurrence, c.error);
    EXPECT_EQ(Replace("QELMar.DAT", {"new"}), 0);
    runtime::ClearFaults();
    EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
    EXPECT_EQ(dir.List(), "QELMar.DAT");
  }
}

TEST_F(Files, AFileSystemThatCannotSyncAFileIsNoFailure) {
  // EINVAL from fsync: the file system has no such thing (some FUSE and network ones).
  for (FileStep step : {FileStep::kSync, FileStep::kCopySync}) {
    SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(step));
    dir.Write("QELMar.DAT", "old");
    unlink("other");
    if (step == FileStep::kCopySync) {
      ASSERT_EQ(link("QELMar.DAT", "other"), 0);  // rewritten in place
    }
    runtime::InjectFault(step, 1, EINVAL);
    EXPECT_EQ(Replace("QELMar.DAT", {"new"}), 0);
    runtime::ClearFaults();
    EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  }
}

TEST_F(Files, AReplacementLeftUnfinishedRemovesItsTemporaryFile) {
  dir.Write("QELMar.DAT", "old");
  {
    runtime::Replacement file;
    ASSERT_EQ(runtime::BeginReplace(file, "QELMar.DAT"), 0);
    ASSERT_EQ(runtime::WriteReplace(file, "new"), 0);
    // The temporary file stands beside the target, under the target's name with a dot before and
    // after it. Position 0 holds because a dot sorts before the capital Q in the list.
    EXPECT_EQ(dir.List().find(".QELMar.DAT."), 0u) << dir.List();
  }
  EXPECT_EQ(dir.List(), "QELMar.DAT");
  // The new bytes went to the temporary file alone, so dropping the replacement without a commit
  // leaves the old content as it was.
  EXPECT_EQ(dir.Read("QELMar.DAT"), "old");
}

}  // namespace

// What a new file renamed over an old one must carry so that it stands for it as the old file
// itself would (owner, group, mode, extended attributes), and the rewrite in place where it
// cannot carry them.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/FilesFaults.h"
#include "runtime/Replace.h"
#include "tests/support/Child.h"
#include "tests/support/Replacing.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

using runtime::FileStep;
using testsupport::Replace;

constexpr uid_t kLabelledUser = 65534;

ino_t CarriedInode(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 ? info.st_ino : 0;
}

// The value of the attribute `name` of the file `path`, or "(none)".
std::string AttributeValue(const char* path, const char* name) {
  char value[256];
  const ssize_t size = getxattr(path, name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

class Carry : public ::testing::Test {
 protected:
  void SetUp() override { runtime::ClearFaults(); }
  void TearDown() override { runtime::ClearFaults(); }
  testsupport::TempDir dir;
};

// A file system that keeps no owners and one mode for every file (FAT through FUSE) refuses
// fchown and fchmod with ENOSYS: where the new file has the owner and mode already, the save is
// a rename all the same; where the mode would differ, the file is rewritten in place.
struct Refusal {
  const char* what;
  mode_t oldMode;
  mode_t mostOpen;  // what the caller allows (the hang-up copy's is the month file's)
  FileStep refused;
  int error;  // what that call gives: ENOSYS, or 0 for a call that works
  bool renamed;
  mode_t newMode;
};

class RefusedCalls : public Carry, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedCalls, RenameOnlyWhereTheNewFileMatchesTheOld) {
  const Refusal& row = GetParam();
  const mode_t mask = umask(077);  // the temporary file's own mode: 0600
  dir.Write("QELMar.DAT", "old");
  ASSERT_EQ(chmod("QELMar.DAT", row.oldMode), 0);
  const ino_t before = CarriedInode("QELMar.DAT");
  if (row.error != 0) {
    runtime::InjectFault(row.refused, 1, row.error);
    runtime::InjectFault(row.refused, 2, row.error);
  }
  runtime::Replacement file;
  int number = runtime::BeginReplace(file, "QELMar.DAT", row.mostOpen);
  if (number == 0) number = runtime::WriteReplace(file, "new");
  if (number == 0) number = runtime::CommitReplace(file);
  umask(mask);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  EXPECT_EQ(CarriedInode("QELMar.DAT") != before, row.renamed);
  struct stat after {};
  ASSERT_EQ(stat("QELMar.DAT", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, row.newMode);
  EXPECT_EQ(dir.List(), "QELMar.DAT") << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedCalls,
    ::testing::Values(
        Refusal{"owner and mode already right, fchown refused", 0600, 07777, FileStep::kCarryOwner,
                ENOSYS, true, 0600},
        Refusal{"owner and mode already right, fchmod refused", 0600, 07777, FileStep::kCarryMode,
                ENOSYS, true, 0600},
        Refusal{"another mode, fchmod refused", 0644, 07777, FileStep::kCarryMode, ENOSYS, false,
                0644},
        Refusal{"another mode, fchmod allowed", 0644, 07777, FileStep::kCarryMode, 0, true, 0644},
        Refusal{"less asked for, fchmod allowed", 0600, 0400, FileStep::kCarryMode, 0, true, 0400},
        Refusal{"less asked for where no file keeps a mode", 0600, 0400, FileStep::kCarryMode,
                ENOSYS, true, 0600},
        Refusal{"less asked for, fchmod refused otherwise", 0600, 0400, FileStep::kCarryMode, EPERM,
                false, 0600}),
    [](const auto& info) { return testsupport::RowName(info.param.what); });

// The attributes a user keeps on a file (a note, where it was downloaded from) stay with it.
TEST_F(Carry, UserAttributesStayWithARenamedFile) {
  dir.Write("QELMar.DAT", "old");
  if (setxattr("QELMar.DAT", "user.note", "march", 5, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  ASSERT_EQ(setxattr("QELMar.DAT", "user.origin", "", 0, 0), 0) << "an empty value too";
  const ino_t before = CarriedInode("QELMar.DAT");
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  EXPECT_NE(CarriedInode("QELMar.DAT"), before) << "renamed over, as a file of its own";
  EXPECT_EQ(AttributeValue("QELMar.DAT", "user.note"), "march");
  EXPECT_EQ(AttributeValue("QELMar.DAT", "user.origin"), "");
}

TEST_F(Carry, AnAttributeTheNewFileCannotTakeKeepsTheFileInPlace) {
  dir.Write("QELMar.DAT", "old");
  if (setxattr("QELMar.DAT", "user.note", "march", 5, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  const ino_t before = CarriedInode("QELMar.DAT");
  runtime::InjectFault(FileStep::kCarryAttributes, 1, ENOSPC);
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  EXPECT_EQ(CarriedInode("QELMar.DAT"), before);
  EXPECT_EQ(AttributeValue("QELMar.DAT", "user.note"), "march");
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

// A security label that only the system may set (a user may read it, never give it): the
// user's own save keeps it by rewriting the file in place.
TEST_F(Carry, ALabelTheUserMayNotSetKeepsTheFileInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to label the file and to become another user";
  dir.Write("QELMar.DAT", "old");
  if (setxattr("QELMar.DAT", "security.qeltest", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "no security attributes here: " << std::strerror(errno);
  }
  ASSERT_EQ(chown(".", kLabelledUser, kLabelledUser), 0);
  ASSERT_EQ(chown("QELMar.DAT", kLabelledUser, kLabelledUser), 0);
  const ino_t before = CarriedInode("QELMar.DAT");
  const testsupport::ChildEnd end = testsupport::RunInChild([] {
    if (setgid(kLabelledUser) != 0 || setuid(kLabelledUser) != 0) return 99;
    return Replace("QELMar.DAT", "new");
  });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
  EXPECT_EQ(CarriedInode("QELMar.DAT"), before);
  EXPECT_EQ(AttributeValue("QELMar.DAT", "security.qeltest"), "kept");
  EXPECT_EQ(dir.List(), "QELMar.DAT");
}

}  // namespace

namespace {

// A FUSE file system moves a file still open out of the way to a hidden name of its own rather
// than let a rename replace it: the save lets the old file go before its rename, as inotify
// sees it.
TEST_F(Carry, TheOldFileIsLetGoBeforeTheRename) {
  dir.Write("QELMar.DAT", "old");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, "QELMar.DAT", IN_CLOSE), 0);
  ASSERT_GE(inotify_add_watch(watch, ".", IN_MOVED_TO), 0);
  EXPECT_EQ(Replace("QELMar.DAT", "new"), 0);
  std::string order;
  alignas(inotify_event) char events[4096];
  for (ssize_t count; (count = read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_CLOSE) != 0) order += "closed ";
      if ((event->mask & IN_MOVED_TO) != 0 && std::string(event->name) == "QELMar.DAT") {
        order += "renamed ";
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  EXPECT_EQ(order, "closed renamed ");
  EXPECT_EQ(dir.Read("QELMar.DAT"), "new");
}

}  // namespace

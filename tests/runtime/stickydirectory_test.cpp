// Sticky directories that everyone may write (like /tmp), all the way: a file another user
// planted there never catches the notes, a link on the way to a file is checked in the
// directory parts as in the last part, and the cleanup of stale temporary files removes only
// the user's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "runtime/Files.h"
#include "runtime/StaleTemporaries.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/Replacing.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::kDirectoryOwner;
using testsupport::kOtherUser;
using testsupport::Replace;

class Sticky : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
    runtime::ForgetStaleTemporaryScans();
    ASSERT_EQ(mkdir("shared", 01777), 0);
    ASSERT_EQ(chmod("shared", 01777), 0);
  }
  // A file of `owner` in shared/, mode 0666, holding `bytes`.
  void Plant(const std::string& name, uid_t owner, const std::string& bytes) {
    dir.Write("shared/" + name, bytes);
    ASSERT_EQ(chown(("shared/" + name).c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(("shared/" + name).c_str(), 0666), 0);
  }
  testsupport::TempDir dir;
};

struct PlantCase {
  const char* name;
  uid_t directoryOwner;  // 0: root, the user saving
  uid_t fileOwner;
  bool written;
};

void PrintTo(const PlantCase& c, std::ostream* out) {
  *out << c.name;
}

class Planted : public Sticky, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(Planted, IsWrittenOnlyWhenTheUserOrTheDirectorysOwnerOwnsIt) {
  const PlantCase& c = GetParam();
  ASSERT_EQ(chown("shared", c.directoryOwner, c.directoryOwner), 0);
  for (const char* name : {"QELJan.DAT", "qel.ini"}) {
    SCOPED_TRACE(name);
    Plant(name, c.fileOwner, "planted");
    EXPECT_EQ(Replace(std::string("shared/") + name, "the notes"), c.written ? 0 : 5);
    EXPECT_EQ(dir.Read(std::string("shared/") + name), c.written ? "the notes" : "planted");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Planted,
                         ::testing::Values(PlantCase{"AnotherUsersFile", 0, kOtherUser, false},
                                           PlantCase{"AnotherUsersFileWhereAThirdOwnsTheDirectory",
                                                     kDirectoryOwner, kOtherUser, false},
                                           PlantCase{"TheDirectoryOwnersFile", kDirectoryOwner,
                                                     kDirectoryOwner, true},
                                           PlantCase{"TheUsersOwnFile", kDirectoryOwner, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sticky, AHardLinkToAnotherUsersFileIsRefused) {
  // The other user's private file, linked into the shared directory under the month's name.
  ASSERT_EQ(mkdir("theirs", 0700), 0);
  dir.Write("theirs/notes", "theirs");
  ASSERT_EQ(chown("theirs/notes", kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chmod("theirs/notes", 0666), 0);
  ASSERT_EQ(link("theirs/notes", "shared/QELJan.DAT"), 0);
  EXPECT_EQ(Replace("shared/QELJan.DAT", "the notes"), 5);
  EXPECT_EQ(dir.Read("theirs/notes"), "theirs");
}

TEST_F(Sticky, TheAnyCaseLookupNeverTakesAPlantedFile) {
  Plant("QELJAN.DAT", kOtherUser, "planted");
  ASSERT_EQ(chdir("shared"), 0);
  EXPECT_EQ(runtime::FindIgnoringCase("QELJan.DAT"), "QELJan.DAT");
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  // The user's own file in another case is still found, before the planted one.
  Plant("qeljan.dat", 0, "own");
  ASSERT_EQ(chdir("shared"), 0);
  EXPECT_EQ(runtime::FindIgnoringCase("QELJan.DAT"), "qeljan.dat");
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
}

TEST_F(Sticky, OutsideStickyDirectoriesTheUsersOwnFileIsPreferred) {
  dir.Write("QELJAN.DAT", "another user's copy");
  ASSERT_EQ(chown("QELJAN.DAT", kOtherUser, kOtherUser), 0);
  dir.Write("qelJan.dat", "own");
  EXPECT_EQ(runtime::FindIgnoringCase("QELJan.DAT"), "qelJan.dat");
  unlink("qelJan.dat");
  EXPECT_EQ(runtime::FindIgnoringCase("QELJan.DAT"), "QELJAN.DAT") << "found when alone";
}

TEST_F(Sticky, ALinkInADirectoryPartIsCheckedToo) {
  // Root's own link QELJan.DAT -> shared/sub/QELJan.DAT, where shared/sub is another user's
  // link to root's private directory: nothing may be made there through it.
  ASSERT_EQ(mkdir("private", 0700), 0);
  ASSERT_EQ(symlink((dir.Path() + "/private").c_str(), "shared/sub"), 0);
  ASSERT_EQ(lchown("shared/sub", kOtherUser, kOtherUser), 0);
  ASSERT_EQ(symlink("shared/sub/QELJan.DAT", "QELJan.DAT"), 0);
  EXPECT_EQ(Replace("QELJan.DAT", "the notes"), 5);
  EXPECT_EQ(Replace("shared/sub/qel.ini", "3"), 5) << "a directory part of the name itself";
  EXPECT_EQ(testsupport::ListOf("private"), "");
  runtime::InputFile input;
  dir.Write("private/QELJan.DAT", "root's own notes");
  EXPECT_EQ(runtime::OpenInput(input, "QELJan.DAT"), 5) << "reading";
  // The same link of the directory's owner, or of the user, is followed.
  ASSERT_EQ(lchown("shared/sub", 0, 0), 0);
  EXPECT_EQ(Replace("QELJan.DAT", "the notes"), 0);
  EXPECT_EQ(dir.Read("private/QELJan.DAT"), "the notes");
}

TEST_F(Sticky, TheCleanupRemovesOnlyTheUsersOwnTemporaryFiles) {
  Plant("QELMar.DAT", 0, "old");
  Plant(".QELMar.DAT.Ab3dEf9H.new", kOtherUser, "another user's");
  Plant(".QELMar.DAT.Zz9yX8wV.new", 0, "a killed writer's");
  EXPECT_EQ(Replace("shared/QELMar.DAT", "new"), 0);
  EXPECT_EQ(testsupport::ListOf("shared"), ".QELMar.DAT.Ab3dEf9H.new QELMar.DAT");
}

}  // namespace

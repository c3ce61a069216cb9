// Symbolic links are followed only as open() follows them for this user: in a sticky directory
// that everyone may write, another user's link is refused, for reading and for replacing alike,
// and nothing is created through it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "runtime/Files.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/Replacing.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::kDirectoryOwner;
using testsupport::kOtherUser;
using testsupport::Replace;

// One arrangement of owners and mode around a link. What decides is whether the link's owner is
// the user who follows it or the owner of the directory, and whether the directory is both sticky
// and writable by everyone.
struct LinkCase {
  const char* name;
  mode_t directoryMode;  // of the directory that holds the link
  uid_t directoryOwner;
  uid_t linkOwner;  // 0: the user running the test (root)
  bool followed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinkCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class LinkRule : public ::testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the body can rely on the files
    // made below.
    if (geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
    const LinkCase& c = GetParam();
    // A root-only file the link points at, as /etc/shadow would be.
    ASSERT_EQ(mkdir("private", 0700), 0);
    dir.Write("private/secret", "root's own bytes");
    ASSERT_EQ(chmod("private/secret", 0600), 0);
    ASSERT_EQ(mkdir("shared", 0755), 0);
    ASSERT_EQ(chown("shared", c.directoryOwner, c.directoryOwner), 0);
    // Set with chmod because the mode given to mkdir is cut by the umask.
    ASSERT_EQ(chmod("shared", c.directoryMode), 0);
    // The targets are absolute, since a relative one would be looked up from shared, where the
    // link stands.
    const std::string secret = dir.Path() + "/private/secret";
    const std::string missing = dir.Path() + "/private/made";
    ASSERT_EQ(symlink(secret.c_str(), "shared/QELMar.DAT"), 0);
    ASSERT_EQ(symlink(missing.c_str(), "shared/qel.ini"), 0);  // dangling
    // lchown changes the link itself. chown would follow it, changing the owner of the secret here
    // and failing on the dangling link below.
    ASSERT_EQ(lchown("shared/QELMar.DAT", c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(lchown("shared/qel.ini", c.linkOwner, c.linkOwner), 0);
  }
  testsupport::TempDir dir;
};

TEST_P(LinkRule, DecidesWhetherTheLinkIsFollowed) {
  const LinkCase& c = GetParam();
  runtime::InputFile input;
  const int opened = runtime::OpenInput(input, "shared/QELMar.DAT");
  if (opened == 0) runtime::CloseInput(input);
  EXPECT_EQ(opened, c.followed ? 0 : 5) << "reading";

  EXPECT_EQ(Replace("shared/QELMar.DAT", "new"), c.followed ? 0 : 5);
  EXPECT_EQ(dir.Read("private/secret"), c.followed ? "new" : "root's own bytes");
  struct stat info {};
  ASSERT_EQ(lstat("shared/QELMar.DAT", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";

  // The target is missing, so a followed link makes the save create private/made; a refused one
  // must give 5 and create nothing.
  EXPECT_EQ(Replace("shared/qel.ini", "3"), c.followed ? 0 : 5);
  EXPECT_EQ(dir.Exists("private/made"), c.followed) << "made through a dangling link";
  EXPECT_EQ(dir.List(), "private shared");
}

// The first row is the refused one, and each other row changes what it takes to be followed: the
// link is the user's own, the link's owner also owns the directory, the sticky bit is gone (0777),
// or others may not write (01775).
INSTANTIATE_TEST_SUITE_P(
    Table, LinkRule,
    ::testing::Values(LinkCase{"AnotherUsersLinkInAStickyDirectoryOpenToAll", 01777,
                               kDirectoryOwner, kOtherUser, false},
                      LinkCase{"TheUsersOwnLinkInAStickyDirectoryOpenToAll", 01777, kDirectoryOwner,
                               0, true},
                      LinkCase{"TheDirectoryOwnersLinkInAStickyDirectoryOpenToAll", 01777,
                               kOtherUser, kOtherUser, true},
                      LinkCase{"AnotherUsersLinkInADirectoryOpenToAllWithoutTheStickyBit", 0777,
                               kDirectoryOwner, kOtherUser, true},
                      LinkCase{"AnotherUsersLinkInAStickyDirectoryOnlyItsGroupMayWrite", 01775,
                               kDirectoryOwner, kOtherUser, true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(LinkSwap, ALinkPutInPlaceOfTheFileAfterTheLoadIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
  testsupport::TempDir dir;
  ASSERT_EQ(mkdir("private", 0700), 0);
  dir.Write("private/secret", "root's own bytes");
  ASSERT_EQ(mkdir("shared", 01777), 0);
  // Under a umask of 022 mkdir would make this 01755, which is not open to all, and the link would
  // then be followed.
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(chown("shared", kDirectoryOwner, kDirectoryOwner), 0);
  dir.Write("shared/QELMar.DAT", "the month");
  // Between the load and the save another user swaps the file for a link of theirs.
  ASSERT_EQ(unlink("shared/QELMar.DAT"), 0);
  ASSERT_EQ(symlink((dir.Path() + "/private/secret").c_str(), "shared/QELMar.DAT"), 0);
  // Until this call the link belongs to root, the user running the test, and would be followed as
  // the user's own.
  ASSERT_EQ(lchown("shared/QELMar.DAT", kOtherUser, kOtherUser), 0);
  // The link is judged as it stands at the moment of the save; that a regular file had this name
  // before does not count.
  EXPECT_EQ(Replace("shared/QELMar.DAT", "attacker's line"), 5);
  EXPECT_EQ(dir.Read("private/secret"), "root's own bytes");
}

}  // namespace

// File systems through FUSE that a save must leave as the plain write does: one that does not
// tell letter case apart (exFAT, as on a USB stick), where a save through another spelling of the
// name keeps the one the file has; a view that shows every file as one user's (bindfs
// --force-user), where the file below keeps its real owner. Made real, as root; skipped where
// this machine cannot mount them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/Replace.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/Replacing.h"
#include "tests/support/TempDir.h"

namespace {

// An exFAT image mounted at `mount` for as long as the object lives.
class ExfatDisk {
 public:
  explicit ExfatDisk(const std::string& at) : image_(at + "/disk.img"), mount_(at + "/disk") {
    if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "needs root and /dev/fuse";
      return;
    }
    if (mkdir(mount_.c_str(), 0755) != 0 || Run("truncate -s 8M " + image_) != 0 ||
        Run("mkfs.exfat " + image_) != 0) {
      why_ = "no mkfs.exfat (exfatprogs)";
      return;
    }
    const std::string loopName = at + "/loop";
    if (Run("losetup -f --show " + image_ + " > " + loopName) != 0) {
      why_ = "no loop device";
      return;
    }
    loop_ = testsupport::ReadFile(loopName);
    while (!loop_.empty() && loop_.back() == '\n') loop_.pop_back();
    if (Run("mount.exfat-fuse " + loop_ + " " + mount_) != 0) {
      why_ = "no mount.exfat-fuse (exfat-fuse)";
      return;
    }
    mounted_ = true;
  }
  ~ExfatDisk() {
    if (mounted_) Run("umount " + mount_);
    if (!loop_.empty()) Run("losetup -d " + loop_);
  }
  ExfatDisk(const ExfatDisk&) = delete;
  ExfatDisk& operator=(const ExfatDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return mount_; }

 private:
  // Runs a shell command quietly (its output goes where it says, or nowhere): its exit code.
  static int Run(const std::string& command) {
    const bool sendsOutput = command.find('>') != std::string::npos;
    return std::system((command + (sendsOutput ? " 2>/dev/null" : " >/dev/null 2>&1")).c_str());
  }
  std::string image_, mount_, loop_, why_;
  bool mounted_ = false;
};

struct Spelling {
  const char* stored;  // the file as it is on the disk
  const char* asked;   // the name the program saves to
  runtime::Devices devices;
};

class CaseBlind : public ::testing::TestWithParam<Spelling> {};

TEST_P(CaseBlind, TheSaveKeepsTheNameTheFileHas) {
  testsupport::TempDir dir;
  ExfatDisk disk(dir.Path());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  ASSERT_EQ(chdir(disk.Path().c_str()), 0);
  const Spelling& row = GetParam();
  dir.Write(std::string("disk/") + row.stored, "old");
  runtime::Replacement file;
  int number = runtime::BeginReplace(file, row.asked, 07777, row.devices);
  if (number == 0) number = runtime::WriteReplace(file, "new");
  if (number == 0) number = runtime::CommitReplace(file);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(testsupport::ListOf("."), row.stored);
  EXPECT_EQ(testsupport::ReadFile(row.stored), "new");
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CaseBlind,
    ::testing::Values(Spelling{"QELJAN.DAT", "QELJan.DAT", runtime::Devices::kRefused},
                      Spelling{"qeljan.dat", "QELJan.DAT", runtime::Devices::kRefused},
                      Spelling{"QEL.INI", "qel.ini", runtime::Devices::kWritten}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.stored)) {
        if (c != '.') name += c;
      }
      return name;
    });

// The real owner of a shared folder, and the one user a view over it shows.
constexpr uid_t kViewUser = 65534;

TEST(OwnerView, TheFileBelowKeepsItsOwner) {
  if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "needs root and /dev/fuse";
  }
  testsupport::TempDir dir;
  ASSERT_EQ(mkdir("below", 0755), 0);
  ASSERT_EQ(mkdir("view", 0755), 0);
  for (const char* name : {"below/QELJan.DAT", "below/qel.ini"}) {
    dir.Write(name, "old");
    ASSERT_EQ(chown(name, testsupport::kOtherUser, testsupport::kOtherUser), 0);
    ASSERT_EQ(chmod(name, 0600), 0);
  }
  const std::string mount = "bindfs --force-user=" + std::to_string(kViewUser) +
                            " --force-group=" + std::to_string(kViewUser) + " below view";
  if (std::system((mount + " >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "no bindfs";
  struct Unmount {
    ~Unmount() { EXPECT_EQ(std::system("umount view"), 0); }
  } unmount;
  EXPECT_EQ(testsupport::Replace("view/QELJan.DAT", "new"), 0);
  {
    runtime::Replacement ini;  // holds the view's directory open while it lives
    int number = runtime::BeginReplace(ini, "view/qel.ini", 07777, runtime::Devices::kWritten);
    if (number == 0) number = runtime::WriteReplace(ini, "3");
    if (number == 0) number = runtime::CommitReplace(ini);
    EXPECT_EQ(number, 0);
  }
  for (const char* name : {"below/QELJan.DAT", "below/qel.ini"}) {
    struct stat below {};
    ASSERT_EQ(stat(name, &below), 0) << name;
    EXPECT_EQ(below.st_uid, testsupport::kOtherUser)
        << name << ": the real owner may still read it";
    EXPECT_EQ(below.st_mode & 07777, 0600u) << name;
  }
  EXPECT_EQ(dir.Read("below/QELJan.DAT"), "new");
  EXPECT_EQ(dir.Read("below/qel.ini"), "3");
}

}  // namespace

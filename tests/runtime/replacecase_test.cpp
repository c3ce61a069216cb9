// A file system that does not tell letter case apart (exFAT, as on a USB stick): a save through
// another spelling of the name keeps the one the file has, as the plain write does. Made real
// with exFAT through FUSE on a loop device; skipped where this machine cannot mount one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/Replace.h"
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

}  // namespace

// Both programs save wherever the plain "create or truncate, write, close" would, run as the
// user the place needs: the file's bytes, owner, group, mode and inode afterwards, the exit code,
// and for dataentry the " SAVED" note with the editing going on after it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "console/headless/Headless.h"
#include "dataentry/Program.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/ProgramEnd.h"
#include "runtime/SystemDate.h"
#include "setup/Program.h"
#include "tests/support/Child.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kSharedGroup = 4242;  // a group the saver is put in for the shared-file row
constexpr uid_t kOtherOwner = 1;      // the owner of the shared file, neither root nor the saver

enum class Program { kDataentry, kSetup };

const char* FileOf(Program program) {
  return program == Program::kDataentry ? "QELJan.DAT" : "qel.ini";
}

// The old file's bytes, and what the save leaves in it.
std::string OldBytes(Program program) {
  if (program == Program::kSetup) return "1";
  std::string bytes;
  for (int n = 1; n <= 12; ++n) bytes += "OLD NOTE" + std::string(62, ' ') + "]\r\n";
  return bytes;
}

struct Place {
  const char* name;
  // Run as root in the test's directory: makes "place/" and, unless the row is of a new file,
  // the old file `file` in it with the old bytes. False when the machine cannot make the place.
  std::function<bool(const std::string& file, const std::string& bytes, std::string& why)> make;
  uid_t saver;        // who saves: root, or nobody
  bool inodeKept;     // the plain write keeps it, and so must the save
  bool newFile;       // no old file: the new one belongs to the saver, 0644 under umask 022
  bool monthRefused;  // dataentry ends with error 5, the old file kept (see the row)
};

struct Row {
  Place place;
  Program program;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.place.name << (row.program == Program::kDataentry ? "_dataentry" : "_setup");
}

bool MakeFile(const std::string& path, const std::string& bytes, uid_t owner, gid_t group,
              mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  return written && chown(path.c_str(), owner, group) == 0 && chmod(path.c_str(), mode) == 0;
}

// An access list that lets nobody read and write besides the owner: the POSIX ACL as the kernel
// stores it (version 2; entries of tag, permissions and id).
constexpr const char* kAclName = "system.posix_acl_access";
std::string AclEntry(std::uint16_t tag, std::uint16_t perm, std::uint32_t id = 0xFFFFFFFFu) {
  std::string entry(8, '\0');
  for (int n = 0; n < 2; ++n)
    entry[static_cast<std::size_t>(n)] = static_cast<char>(tag >> (8 * n));
  for (int n = 0; n < 2; ++n)
    entry[2 + static_cast<std::size_t>(n)] = static_cast<char>(perm >> (8 * n));
  for (int n = 0; n < 4; ++n)
    entry[4 + static_cast<std::size_t>(n)] = static_cast<char>(id >> (8 * n));
  return entry;
}
const std::string kAcl = std::string("\x02\0\0\0", 4) + AclEntry(0x01, 6) +
                         AclEntry(0x02, 6, kNobody) + AclEntry(0x04, 4) + AclEntry(0x10, 6) +
                         AclEntry(0x20, 4);

bool MakeDirectory(uid_t owner, mode_t mode) {
  return mkdir("place", 0755) == 0 && chown("place", owner, owner) == 0 &&
         chmod("place", mode) == 0;
}

const Place kPlaces[] = {
    {"AnOrdinaryFile",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(0, 0755) && MakeFile("place/" + file, bytes, 0, 0, 0644);
     },
     0, false, false, false},
    {"ANewFile",
     [](const std::string&, const std::string&, std::string&) { return MakeDirectory(0, 0755); }, 0,
     false, true, false},
    {"ADropBoxTheUserMayWriteButNotList",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(kNobody, 0333) &&
              MakeFile("place/" + file, bytes, kNobody, kNobody, 0644);
     },
     kNobody, false, false, false},
    {"ANewFileInADropBox",
     [](const std::string&, const std::string&, std::string&) {
       return MakeDirectory(kNobody, 0333);
     },
     kNobody, false, true, false},
    {"TheDirectoryOwnersFileInAStickyDirectory",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(0, 01777) && MakeFile("place/" + file, bytes, 0, 0, 0666);
     },
     kNobody, true, false, false},
    {"ABindMountedFile",
     [](const std::string& file, const std::string& bytes, std::string& why) {
       if (!MakeDirectory(0, 0755) || !MakeFile("source", bytes, 0, 0, 0644) ||
           !MakeFile("place/" + file, "", 0, 0, 0644)) {
         return false;
       }
       if (mount("source", ("place/" + file).c_str(), nullptr, MS_BIND, nullptr) != 0) {
         why = std::string("this machine allows no bind mount: ") + std::strerror(errno);
         return false;
       }
       return true;
     },
     0, true, false, false},
    // The month file is never overwritten unread (a load that cannot read it leaves the sheet
    // blank): dataentry ends with error 5 there and keeps the old notes.
    {"AWriteOnlyFileInADirectoryTheUserMayNotWrite",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(0, 0755) && MakeFile("place/" + file, bytes, kNobody, kNobody, 0200);
     },
     kNobody, true, false, true},
    {"ASharedFileOfAnotherOwnerTheGroupMayWrite",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(0, 0777) &&
              MakeFile("place/" + file, bytes, kOtherOwner, kSharedGroup, 0664);
     },
     kNobody, true, false, false},
    {"AHardLinkedFile",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(0, 0755) && MakeFile("place/" + file, bytes, 0, 0, 0644) &&
              link(("place/" + file).c_str(), "other") == 0;
     },
     0, true, false, false},
    {"AFileWithAnAccessList",
     [](const std::string& file, const std::string& bytes, std::string& why) {
       if (!MakeDirectory(0, 0755) || !MakeFile("place/" + file, bytes, 0, 0, 0644)) return false;
       if (setxattr(("place/" + file).c_str(), kAclName, kAcl.data(), kAcl.size(), 0) != 0) {
         why = std::string("this file system keeps no access lists: ") + std::strerror(errno);
         return false;
       }
       return true;
     },
     0, true, false, false},
    {"AFileInAReadOnlyDirectory",
     [](const std::string& file, const std::string& bytes, std::string&) {
       return MakeDirectory(0, 0555) && MakeFile("place/" + file, bytes, kNobody, kNobody, 0644);
     },
     kNobody, true, false, false},
};

// A headless front end that notes whether the " SAVED" note stood while the program waited.
class SavedWatcher : public console::headless::Headless {
 public:
  void Sleep(int ms) override {
    if (console::headless::TextAt(41, 17, 6) == " SAVED") savedShown = true;
    Headless::Sleep(ms);
  }
  bool savedShown = false;
};

// What the run in the child told: its exit code, and for dataentry whether the note showed and
// whether the typing after the save reached the sheet.
struct Told {
  int exitCode = -1;
  bool savedShown = false;
  bool typedAfter = false;
};

// Runs the program in a child as `saver`, in place/: dataentry chooses January, types "x",
// saves, types "y" and quits; setup answers "3".
Told RunProgram(Program program, uid_t saver) {
  SavedWatcher* watcher = nullptr;
  if (program == Program::kDataentry) {
    auto frontEnd = std::make_unique<SavedWatcher>();
    watcher = frontEnd.get();
    const std::string f2 = std::string(1, '\0') + static_cast<char>(console::keys::kF2);
    const std::string up = std::string(1, '\0') + static_cast<char>(console::keys::kUp);
    frontEnd->Keys("\rx" + f2 + "\ry" + f2 + up + "\r");
    console::UseFrontEnd(std::move(frontEnd));
    runtime::SetDateForTests(runtime::Date{1991, 3, 3, 0});
  } else {
    console::headless::InstallHeadless().Keys("3");
  }
  const testsupport::ChildEnd end = testsupport::RunInChild([&] {
    umask(022);
    if (chdir("place") != 0) return 90;
    if (saver != 0) {
      const gid_t groups[] = {kSharedGroup};
      if (setgroups(1, groups) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return 91;
    }
    const runtime::Outcome outcome =
        runtime::Run(program == Program::kDataentry ? dataentry::Program : setup::Program);
    bool typedAfter = false;
    if (watcher != nullptr) {
      for (int n = 1; n <= 12; ++n) {
        const std::string line(monthsheet::Entries[n].View());
        if (line.find('Y') != std::string::npos) typedAfter = true;
      }
    }
    std::printf("%d %d %d\n", outcome.exitCode, watcher != nullptr && watcher->savedShown,
                typedAfter);
    std::fflush(stdout);
    return 0;
  });
  runtime::SetDateForTests(std::nullopt);
  Told told;
  int shown = 0, typed = 0;
  if (end.exitCode == 0 &&
      std::sscanf(end.output.c_str(), "%d %d %d", &told.exitCode, &shown, &typed) == 3) {
    told.savedShown = shown != 0;
    told.typedAfter = typed != 0;
  } else {
    told.exitCode = 1000 + end.exitCode;
  }
  return told;
}

class SaveWherever : public ::testing::TestWithParam<Row> {
 protected:
  void TearDown() override {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  testsupport::TempDir dir;
  std::string path;
  bool mounted = false;
};

TEST_P(SaveWherever, FinishesAsThePlainWriteWould) {
  const Row& row = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "the places are made with other users' files, as root";
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);  // the saver may reach place/
  const std::string file = FileOf(row.program);
  const std::string old = OldBytes(row.program);
  path = dir.Path() + "/place/" + file;
  std::string why;
  if (!row.place.make(file, old, why)) {
    if (!why.empty()) GTEST_SKIP() << why;
    FAIL() << "could not make the place";
  }
  mounted = std::string(row.place.name) == "ABindMountedFile";
  struct stat before {};
  const bool existed = stat(path.c_str(), &before) == 0;

  const Told told = RunProgram(row.program, row.place.saver);

  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  const std::string bytes = testsupport::ReadFile(path);
  if (row.program == Program::kDataentry && row.place.monthRefused) {
    EXPECT_EQ(told.exitCode, 5);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(testsupport::ReadFile(path), old);
    return;
  }
  EXPECT_EQ(told.exitCode, 0);
  if (row.program == Program::kDataentry) {
    EXPECT_TRUE(told.savedShown) << "\" SAVED\" was not shown";
    EXPECT_TRUE(told.typedAfter) << "the editing did not go on after the save";
    if (after.st_mode & S_IRUSR) {
      EXPECT_EQ(bytes.size(), 876u);
      EXPECT_NE(bytes.find('X'), std::string::npos);
      EXPECT_EQ(bytes.find('Y'), std::string::npos) << "typed after the save";
    }
  } else {
    chmod(path.c_str(), after.st_mode | S_IRUSR);  // a write-only qel.ini, read back as root
    EXPECT_EQ(testsupport::ReadFile(path), "3");
    chmod(path.c_str(), after.st_mode);
  }
  if (row.place.newFile) {
    ASSERT_FALSE(existed);
    EXPECT_EQ(after.st_uid, row.place.saver);
    EXPECT_EQ(after.st_mode & 07777, 0644u);
  } else {
    ASSERT_TRUE(existed);
    EXPECT_EQ(after.st_uid, before.st_uid) << "owner";
    EXPECT_EQ(after.st_gid, before.st_gid) << "group";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << "mode";
    if (row.place.inodeKept) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "inode";
    }
  }
  if (std::string(row.place.name) == "AHardLinkedFile") {
    EXPECT_EQ(testsupport::ReadFile(dir.Path() + "/other"), testsupport::ReadFile(path));
  }
  if (std::string(row.place.name) == "AFileWithAnAccessList") {
    EXPECT_EQ(getxattr(path.c_str(), kAclName, nullptr, 0), static_cast<ssize_t>(kAcl.size()))
        << "the access list is lost";
  }
  if (std::string(row.place.name) == "ABindMountedFile") {
    EXPECT_EQ(testsupport::ReadFile(dir.Path() + "/source"), testsupport::ReadFile(path));
  }
  // Nothing but the file is left beside it (the drop box is listed as root).
  std::string expected = file;
  EXPECT_EQ(testsupport::ListOf(dir.Path() + "/place"), expected);
}

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (const Place& place : kPlaces) {
    rows.push_back({place, Program::kDataentry});
    rows.push_back({place, Program::kSetup});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Places, SaveWherever, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.place.name) +
                                  (info.param.program == Program::kDataentry ? "_dataentry"
                                                                             : "_setup");
                         });

}  // namespace

// The hang-up copy: the sheet's bytes in QEL<Mon>.DAT.save, never more open than the month file,
// and wherever that name takes nothing, the next free name beside it or the home directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "monthsheet/MonthSheet.h"
#include "runtime/FilesFaults.h"
#include "runtime/StaleTemporaries.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::Entries;
using monthsheet::InitSheet;
using monthsheet::MonthFileBytes;
using monthsheet::SaveSheetCopy;

constexpr uid_t kOtherUser = 65534;

// A file of the current directory with `bytes`.
void WriteHere(const char* name, const std::string& bytes) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ADD_FAILURE() << "could not write " << name;
  }
  close(fd);
}

// Fills the disk that `path` is on with that one file.
void FillDisk(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string block(4096, 'f');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  while (fd >= 0 && write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) close(fd);
}

class SheetCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::ForgetStaleTemporaryScans();
    InitSheet();
    testsupport::ChooseMonth("Mar");
    Entries[3] = "TYPED BEFORE THE HANG-UP";
  }
  testsupport::TempDir dir;
};

runtime::Outcome Copy() {
  return runtime::Run([] { SaveSheetCopy(); });
}

TEST_F(SheetCopy, IsNeverMoreOpenThanTheMonthFile) {
  struct Case {
    mode_t month;  // 0: no month file yet
    mode_t copy;   // a new copy, under the umask 022
  } cases[] = {{0600, 0600}, {0640, 0640}, {0644, 0644}, {0666, 0644}, {0, 0644}};
  const mode_t previous = umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::oct << c.month);
    unlink("QELMar.DAT");
    unlink("QELMar.DAT.save");
    if (c.month != 0) {
      dir.Write("QELMar.DAT", "old\r\n");
      ASSERT_EQ(chmod("QELMar.DAT", c.month), 0);
    }
    EXPECT_EQ(Copy().exitCode, 0);
    struct stat info {};
    ASSERT_EQ(stat("QELMar.DAT.save", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.copy);
    EXPECT_EQ(dir.Read("QELMar.DAT.save"), MonthFileBytes(Entries));
  }
  // An earlier copy more open than the month file is closed down to it.
  dir.Write("QELMar.DAT.save", "an earlier copy");
  ASSERT_EQ(chmod("QELMar.DAT.save", 0666), 0);
  dir.Write("QELMar.DAT", "old\r\n");
  ASSERT_EQ(chmod("QELMar.DAT", 0600), 0);
  EXPECT_EQ(Copy().exitCode, 0);
  struct stat info {};
  ASSERT_EQ(stat("QELMar.DAT.save", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  umask(previous);
}

struct PlaceCase {
  const char* name;
  std::function<void()> prepare;  // in the directory, before the copy
  const char* where;              // the name that holds the copy
  bool needsRoot;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.name;
}

class CopyPlace : public SheetCopy, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CopyPlace, TakesTheNextFreeName) {
  const PlaceCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  c.prepare();
  EXPECT_EQ(Copy().exitCode, 0);
  EXPECT_EQ(dir.Read(c.where), MonthFileBytes(Entries));
  const std::string list = dir.List();
  EXPECT_EQ(list.find(".QELMar"), std::string::npos) << "a temporary file left: " << list;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyPlace,
    ::testing::Values(
        PlaceCase{"NothingThere", [] {}, "QELMar.DAT.save", false},
        PlaceCase{"AnEarlierCopy", [] { WriteHere("QELMar.DAT.save", "earlier"); },
                  "QELMar.DAT.save", false},
        PlaceCase{"AReadOnlyCopy",
                  [] {
                    WriteHere("QELMar.DAT.save", "earlier");
                    chmod("QELMar.DAT.save", 0444);
                  },
                  "QELMar.DAT.save.1", false},
        PlaceCase{"ADirectory", [] { mkdir("QELMar.DAT.save", 0755); }, "QELMar.DAT.save.1", false},
        PlaceCase{"AFifo", [] { mkfifo("QELMar.DAT.save", 0644); }, "QELMar.DAT.save.1", false},
        PlaceCase{"TheFirstTwoTaken",
                  [] {
                    mkdir("QELMar.DAT.save", 0755);
                    WriteHere("QELMar.DAT.save.1", "someone's");
                  },
                  "QELMar.DAT.save.2", false},
        PlaceCase{"AnotherUsersLinkInAStickyDirectory",
                  [] {
                    chmod(".", 01777);
                    EXPECT_EQ(symlink("/etc/passwd", "QELMar.DAT.save"), 0);
                    EXPECT_EQ(lchown("QELMar.DAT.save", kOtherUser, kOtherUser), 0);
                  },
                  "QELMar.DAT.save.1", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetCopy, GoesToTheHomeDirectoryWhenTheDirectoryTakesNothing) {
  // A full disk where the month file lies. The home directory is a fresh one laid over the
  // user's own, in a mount namespace of the child's alone, so no real home is written.
  if (geteuid() != 0) GTEST_SKIP() << "mounts need root";
  ASSERT_EQ(mkdir("home", 0755), 0);
  ASSERT_EQ(mkdir("disk", 0755), 0);
  static std::string base;
  base = dir.Path();
  const runtime::Outcome outcome = testsupport::RunToEndInChild(
      [] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
          _exit(99);
        }
        const passwd* user = getpwuid(geteuid());
        if (user == nullptr ||
            mount((base + "/home").c_str(), user->pw_dir, nullptr, MS_BIND, nullptr) != 0) {
          _exit(98);
        }
        if (mount("tmpfs", (base + "/disk").c_str(), "tmpfs", 0, "size=64k") != 0) _exit(97);
        FillDisk(base + "/disk/filler");
        if (chdir((base + "/disk").c_str()) != 0) _exit(96);
      },
      [] { SaveSheetCopy(); });
  if (outcome.exitCode >= 96 && outcome.exitCode <= 99) {
    GTEST_SKIP() << "this machine does not allow the mounts (" << outcome.exitCode << ")";
  }
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(dir.Read("home/QELMar.DAT.save"), MonthFileBytes(Entries));
}

// Two runs of the same month that end by a hang-up, one after the other or at once: the copy
// that another run made since this one read the month stays, and this one takes the next name.
struct SinceCase {
  const char* name;
  void (*beforeTheLoad)();
  void (*afterTheLoad)();
  const char* save;   // what QELMar.DAT.save holds afterwards ("": this run's sheet)
  const char* save1;  // what QELMar.DAT.save.1 holds ("": this run's sheet, nullptr: nothing)
};

void PrintTo(const SinceCase& c, std::ostream* out) {
  *out << c.name;
}

// Another run's copy, made as a new file and put at the name.
void AnotherRunsCopy() {
  WriteHere("another", "another run's copy");
  if (rename("another", "QELMar.DAT.save") != 0) ADD_FAILURE() << "could not put the copy";
}

class CopySinceTheLoad : public SheetCopy, public ::testing::WithParamInterface<SinceCase> {};

TEST_P(CopySinceTheLoad, IsKept) {
  const SinceCase& c = GetParam();
  c.beforeTheLoad();
  ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
  c.afterTheLoad();
  EXPECT_EQ(Copy().exitCode, 0);
  const std::string sheet = MonthFileBytes(Entries);
  EXPECT_EQ(dir.Read("QELMar.DAT.save"), *c.save == '\0' ? sheet : c.save);
  if (c.save1 == nullptr) {
    EXPECT_EQ(dir.List(), "QELMar.DAT.save");
  } else {
    EXPECT_EQ(dir.Read("QELMar.DAT.save.1"), *c.save1 == '\0' ? sheet : c.save1);
    EXPECT_EQ(dir.List(), "QELMar.DAT.save QELMar.DAT.save.1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopySinceTheLoad,
    ::testing::Values(
        SinceCase{"AnEarlierCopyIsReplaced", [] { WriteHere("QELMar.DAT.save", "earlier"); }, [] {},
                  "", nullptr},
        SinceCase{"AnotherRunsCopyIsKept", [] {}, AnotherRunsCopy, "another run's copy", ""},
        SinceCase{"AnotherRunsCopyOverAnEarlierOneIsKept",
                  [] { WriteHere("QELMar.DAT.save", "earlier"); }, AnotherRunsCopy,
                  "another run's copy", ""},
        SinceCase{"AnEarlierCopyWrittenAgainIsKept",
                  [] { WriteHere("QELMar.DAT.save", "earlier"); },
                  [] { WriteHere("QELMar.DAT.save", "written again"); }, "written again", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetCopy, ACopyThatComesWhileThisOneIsWrittenIsKept) {
  // Two runs that end at once (a shutdown): the other run's copy comes at the name after this
  // one looked and before it puts its own there, over nothing or over the earlier copy both
  // runs found.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier copy" : "at a free name");
    unlink("QELMar.DAT.save");
    unlink("QELMar.DAT.save.1");
    if (earlier) WriteHere("QELMar.DAT.save", "earlier");
    ASSERT_EQ(testsupport::LoadToEnd().exitCode, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      runtime::InjectFault(runtime::FileStep::kRename, 1, runtime::kStopProcessHere);
      _exit(Copy().exitCode);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child was to stop before its rename";
    AnotherRunsCopy();
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.Read("QELMar.DAT.save"), "another run's copy");
    EXPECT_EQ(dir.Read("QELMar.DAT.save.1"), MonthFileBytes(Entries));
    EXPECT_EQ(dir.List(), "QELMar.DAT.save QELMar.DAT.save.1") << "no temporary file left";
  }
}

}  // namespace

// A name that leads to a device or a named pipe: looked at, never opened, for the month file
// (a tape that rewinds or a watchdog that arms when opened must not be touched), and written as
// the plain write writes it only where the caller asks for that (setup's qel.ini).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include "runtime/Files.h"
#include "runtime/Replace.h"
#include "runtime/StaleTemporaries.h"
#include "tests/support/Replacing.h"
#include "tests/support/RowName.h"
#include "tests/support/TempDir.h"

namespace {

struct SpecialCase {
  const char* what;
  bool (*make)();  // makes "special", and QELMar.DAT naming it; false when it cannot here
};

bool MakePipe() {
  return mkfifo("special", 0666) == 0 && symlink("special", "QELMar.DAT") == 0;
}

bool MakeDevice() {
  // A device node of /dev/null's numbers, in the test's own directory so that only the test
  // watches it.
  return geteuid() == 0 && mknod("special", S_IFCHR | 0666, makedev(1, 3)) == 0 &&
         symlink("special", "QELMar.DAT") == 0;
}

bool MakePipeThroughTwoLinks() {
  return mkfifo("special", 0666) == 0 && symlink("special", "middle") == 0 &&
         symlink("middle", "QELMar.DAT") == 0;
}

const SpecialCase kSpecial[] = {
    {"a link to a named pipe", MakePipe},
    {"a link to a device node", MakeDevice},
    {"two links to a named pipe", MakePipeThroughTwoLinks},
};

class NeverOpened : public ::testing::TestWithParam<SpecialCase> {
 protected:
  void SetUp() override { runtime::ForgetStaleTemporaryScans(); }
  testsupport::TempDir dir;
};

// Every open of "special" while `body` runs, as inotify saw them.
int OpensDuring(void (*body)()) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, "special", IN_OPEN) < 0) return -1;
  body();
  int opens = 0;
  alignas(inotify_event) char events[4096];
  ssize_t count;
  while ((count = read(watch, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_OPEN) != 0) ++opens;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  return opens;
}

int loadNumber = -1;
int saveNumber = -1;

TEST_P(NeverOpened, ByTheLoadTheSaveOrTheLookForStaleFiles) {
  if (!GetParam().make()) GTEST_SKIP() << "cannot be made here (a device node needs root)";
  // A reader waits on the pipe, so that an open for writing would go through too.
  const int reader = open("special", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int opens = OpensDuring([] {
    runtime::InputFile file;
    loadNumber = runtime::OpenInput(file, "QELMar.DAT");
    if (loadNumber == 0) runtime::CloseInput(file);
    runtime::RemoveStaleTemporariesOf("QELMar.DAT");
    saveNumber = testsupport::Replace("QELMar.DAT", "new");
  });
  close(reader);
  EXPECT_EQ(opens, 0) << "the test's reader opened it before the watch";
  EXPECT_EQ(loadNumber, 5);
  EXPECT_EQ(saveNumber, 5);
  struct stat link {};
  ASSERT_EQ(lstat("QELMar.DAT", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "nothing renamed over the link";
}

INSTANTIATE_TEST_SUITE_P(Names, NeverOpened, ::testing::ValuesIn(kSpecial),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// Written as the plain write writes it: a block device is not (the plain write as root would
// overwrite a disk), nor a socket.
TEST(PlainDevices, ABlockDeviceIsRefusedUnopened) {
  if (geteuid() != 0) GTEST_SKIP() << "a device node needs root";
  testsupport::TempDir dir;
  ASSERT_EQ(mknod("special", S_IFBLK | 0666, makedev(7, 200)), 0);
  ASSERT_EQ(symlink("special", "qel.ini"), 0);
  const int opens = OpensDuring([] {
    runtime::Replacement file;
    saveNumber = runtime::BeginReplace(file, "qel.ini", 07777, runtime::Devices::kWritten);
  });
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(saveNumber, 5);
}

}  // namespace

// A file being replaced is never, for any moment, more open than the file it replaces: another
// user who watches the directory and opens every new file at once reads nothing, and a writer
// killed in the middle leaves a temporary file no more open than the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/FilesFaults.h"
#include "runtime/StaleTemporaries.h"
#include "tests/support/Replacing.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Replace;

// The watcher runs as nobody.
constexpr uid_t kNobody = 65534;

struct Watched {
  int opened = -1;  // temporary files the watcher could open
  int leaked = -1;  // of those, the ones that held the new notes afterwards
};

// Another user, with inotify on the directory, opens every file as soon as it is created and
// keeps the descriptor; the process saves `saves` times meanwhile. What the watcher got.
Watched WatchWhileSaving(const std::string& directory, int saves) {
  int ready[2], stop[2], result[2];
  if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(result) != 0) return {};
  const pid_t watcher = fork();
  if (watcher < 0) return {};
  if (watcher == 0) {
    close(ready[0]);
    close(stop[1]);
    close(result[0]);
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, directory.c_str(), IN_CREATE) < 0) _exit(98);
    const int dirFd = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (write(ready[1], "r", 1) != 1) _exit(97);
    std::vector<int> kept;
    for (bool more = true; more;) {
      pollfd both[2] = {{watch, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (poll(both, 2, -1) < 0 && errno != EINTR) break;
      alignas(inotify_event) char events[8192];
      const ssize_t count =
          (both[0].revents & POLLIN) != 0 ? read(watch, events, sizeof events) : 0;
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0) {
          const int fd = openat(dirFd, event->name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) kept.push_back(fd);
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      // The saves are over once the other end closes, and every event before it was read.
      if ((both[1].revents & (POLLIN | POLLHUP)) != 0 && count == 0) more = false;
    }
    int leaked = 0;
    for (int fd : kept) {
      char byte;
      if (pread(fd, &byte, 1, 0) == 1) ++leaked;
    }
    const int figures[2] = {static_cast<int>(kept.size()), leaked};
    _exit(write(result[1], figures, sizeof figures) == sizeof figures ? 0 : 96);
  }
  close(ready[1]);
  close(stop[0]);
  close(result[1]);
  char byte;
  Watched watched;
  if (read(ready[0], &byte, 1) == 1) {
    for (int n = 0; n < saves; ++n) {
      Replace(directory + "/QELMar.DAT", "THE NOTES OF SAVE " + std::to_string(n) + "\r\n");
    }
  }
  close(stop[1]);
  int figures[2] = {-1, -1};
  if (read(result[0], figures, sizeof figures) == sizeof figures) {
    watched.opened = figures[0];
    watched.leaked = figures[1];
  }
  close(ready[0]);
  close(result[0]);
  int status = 0;
  waitpid(watcher, &status, 0);
  return watched;
}

class Privacy : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::ClearFaults();
    runtime::ForgetStaleTemporaryScans();
  }
  void TearDown() override { runtime::ClearFaults(); }
  testsupport::TempDir dir;
};

TEST_F(Privacy, AWatcherOpeningEveryNewFileReadsNoPrivateNotes) {
  if (geteuid() != 0) GTEST_SKIP() << "the watcher runs as another user, which needs root";
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir("notes", 0755), 0);
  dir.Write("notes/QELMar.DAT", "private\r\n");
  ASSERT_EQ(chmod("notes/QELMar.DAT", 0600), 0);
  const mode_t previous = umask(022);  // the temporary must not take its mode from the umask
  const Watched watched = WatchWhileSaving(dir.Path() + "/notes", 200);
  umask(previous);
  ASSERT_GE(watched.opened, 0) << "the watcher did not report";
  EXPECT_EQ(watched.opened, 0) << "temporary files another user could open";
  EXPECT_EQ(watched.leaked, 0) << "saves whose notes the watcher read";
  struct stat info {};
  ASSERT_EQ(stat("notes/QELMar.DAT", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(Privacy, AWriterKilledAtTheWriteLeavesATemporaryNoMoreOpenThanTheFile) {
  // The kill comes right where the first byte would go: the temporary file stands as it was
  // at that moment.
  for (mode_t mode : {0600, 0640, 0604, 0660, 0644, 0666}) {
    SCOPED_TRACE(::testing::Message() << std::oct << mode);
    dir.Write("QELMar.DAT", "old");
    ASSERT_EQ(chmod("QELMar.DAT", mode), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      umask(0);
      runtime::InjectFault(runtime::FileStep::kWrite, 1, runtime::kEndProcessHere);
      _exit(Replace("QELMar.DAT", "new notes"));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string list = dir.List();
    ASSERT_EQ(list.find(".QELMar.DAT."), 0u) << list;
    const std::string temporary = list.substr(0, list.find(' '));
    struct stat info {};
    ASSERT_EQ(stat(temporary.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777 & ~mode, 0u) << "bits beyond the old file's";
    EXPECT_EQ(info.st_uid, geteuid());
    unlink(temporary.c_str());
  }
}

TEST_F(Privacy, ANewFileGetsWhatThePlainCreateWouldGive) {
  for (mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(mask);
    unlink("qel.ini");
    const mode_t previous = umask(mask);
    EXPECT_EQ(Replace("qel.ini", "3"), 0);
    umask(previous);
    struct stat info {};
    ASSERT_EQ(stat("qel.ini", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
  }
}

}  // namespace

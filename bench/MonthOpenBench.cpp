// Enter on a month to its whole sheet on the terminal, in a directory of 100,000 other files:
// milliseconds from the Enter to the sheet's last byte (median of the runs), and how often the
// directory was read in all (once the sheet stood and the program waited), for a month file that
// is there, one there only in other letters, and none, the real dataentry in a pseudo-terminal.
//   bench_month_open [runs] [other files]
// QEL_BENCH_DATAENTRY names another dataentry to measure (an older build, for comparison).
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/DataentryScreens.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::MonthGridShown;
using testsupport::PtySession;
using Clock = std::chrono::steady_clock;

const char* Program() {
  const char* other = std::getenv("QEL_BENCH_DATAENTRY");
  return other != nullptr && *other != '\0' ? other : QEL_DATAENTRY;
}

// Reads of the directory so far: each opens it (a look at one name does not).
int DirectoryReads(int watch) {
  int reads = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t count; (count = read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_OPEN) != 0 && event->len == 0) ++reads;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return reads;
}

struct Opened {
  double ms = 0;
  int reads = 0;  // directory reads, once the program had waited a while
};

Opened OpenJanuary(const std::string& directory) {
  PtySession s(Program(), testsupport::InDirectory(directory));
  s.WaitFor([&] { return MonthGridShown(s); }, 10000);
  s.WaitQuiet(100, 5000);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The closes too: inotify merges an event with the same one just before it.
  inotify_add_watch(watch, directory.c_str(), IN_OPEN | IN_CLOSE | IN_ONLYDIR);
  Opened o;
  const auto sent = Clock::now();
  auto last = sent;
  s.Send("\r");
  // Until nothing more comes for 300 ms: the time of the last byte is the sheet's.
  for (;;) {
    const std::size_t before = s.Mark();
    s.PumpNext(300);
    if (s.Mark() == before) break;
    last = Clock::now();
  }
  o.ms = std::chrono::duration<double, std::milli>(last - sent).count();
  o.reads = DirectoryReads(watch);
  close(watch);
  s.Send("\x1b");  // the file manager
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int others = argc > 2 ? std::atoi(argv[2]) : 100000;
  testsupport::TempDir dir;
  for (int n = 0; n < others; ++n) {
    const std::string name = "other" + std::to_string(n);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  std::string file;
  for (int n = 0; n < 12; ++n) file += "JANUARY NOTES\r\n";
  struct Case {
    const char* what;
    const char* stored;  // the month file's name, or none
  } cases[] = {{"month file there", "QELJan.DAT"},
               {"only as QELJAN.DAT", "QELJAN.DAT"},
               {"no month file", nullptr}};
  for (const Case& c : cases) {
    if (c.stored != nullptr) dir.Write(c.stored, file);
    std::vector<Opened> all;
    for (int n = 0; n < runs; ++n) all.push_back(OpenJanuary(dir.Path()));
    std::sort(all.begin(), all.end(), [](const Opened& a, const Opened& b) { return a.ms < b.ms; });
    const Opened& median = all[all.size() / 2];
    std::printf(
        "Enter to the sheet beside %d files, %-18s %7.2f ms (median of %d); directory read %d "
        "time(s)\n",
        others, c.what, median.ms, runs, median.reads);
    if (c.stored != nullptr) unlink((dir.Path() + "/" + c.stored).c_str());
  }
  return 0;
}

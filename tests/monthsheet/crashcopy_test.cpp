// The hang-up copy written from the handler of a real crash (a write to a page that may not be
// written): the sheet's bytes in the first name that does not exist yet, created new, no more
// open than the month file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>

#include "monthsheet/MonthSheet.h"
#include "tests/support/Child.h"
#include "tests/support/MonthRuns.h"
#include "tests/support/TempDir.h"

namespace {

using monthsheet::Entries;
using monthsheet::MonthFileBytes;

void OnFault(int sig) {
  monthsheet::SaveSheetCopyFromHandler();
  _exit(100 + sig);
}

// Crashes the child: a write to a page mapped without any access.
int CrashWithTheSheet() {
  struct sigaction action {};
  action.sa_handler = &OnFault;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return 99;
  *static_cast<volatile char*>(page) = 1;
  return 98;  // not reached
}

struct Before {
  const char* name;
  const char* monthFile;  // the month file's bytes, nullptr for a new month
  mode_t monthMode;
  int earlierCopies;  // how many of .save, .save.1 ... hold copies already
  const char* copy;   // where the copy goes
  mode_t copyMode;
};

void PrintTo(const Before& c, std::ostream* out) {
  *out << c.name;
}

class CrashCopy : public ::testing::TestWithParam<Before> {};

TEST_P(CrashCopy, KeepsTheTypingInTheFirstFreeName) {
  const Before& c = GetParam();
  testsupport::TempDir dir;
  const mode_t mask = umask(022);
  if (c.monthFile != nullptr) {
    dir.Write("QELMar.DAT", c.monthFile);
    ASSERT_EQ(chmod("QELMar.DAT", c.monthMode), 0);
  }
  std::string earlier[3] = {"QELMar.DAT.save", "QELMar.DAT.save.1", "QELMar.DAT.save.2"};
  for (int n = 0; n < c.earlierCopies; ++n) dir.Write(earlier[n], "an earlier copy");
  monthsheet::InitSheet();
  testsupport::ChooseMonth("Mar");
  Entries[1] = std::string(70, 'T') + "]";
  Entries[5] = "SHORT";
  const testsupport::ChildEnd end = testsupport::RunInChild(&CrashWithTheSheet);
  umask(mask);
  EXPECT_EQ(end.exitCode, 100 + SIGSEGV) << "the fault's handler ran";
  EXPECT_EQ(dir.Read(c.copy), MonthFileBytes(Entries));
  struct stat info {};
  ASSERT_EQ(stat(c.copy, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, c.copyMode);
  for (int n = 0; n < c.earlierCopies; ++n) EXPECT_EQ(dir.Read(earlier[n]), "an earlier copy");
}

INSTANTIATE_TEST_SUITE_P(
    Places, CrashCopy,
    ::testing::Values(Before{"ANewMonth", nullptr, 0, 0, "QELMar.DAT.save", 0644},
                      Before{"APrivateMonthFile", "old\r\n", 0600, 0, "QELMar.DAT.save", 0600},
                      Before{"AnEarlierCopy", "old\r\n", 0644, 1, "QELMar.DAT.save.1", 0644},
                      Before{"ThreeEarlierCopies", "old\r\n", 0640, 3, "QELMar.DAT.save.3", 0640}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

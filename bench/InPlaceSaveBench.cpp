// The month file's save in place (the file has a second hard link) when someone has made it huge:
// peak memory of a save process over a 1 GiB sparse month file, beside that of the same save over
// a month file of 876 bytes, and what the save does under a 300 MiB address-space limit.
//   bench_in_place_save [size in MiB, default 1024]
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Replace.h"

namespace {

std::string Sheet() {
  std::string bytes;
  for (int n = 0; n < 12; ++n) bytes += std::string(70, 'N') + "]\r\n";
  return bytes;
}

// A month file of `size` bytes (a hole but for its first line) with a second link.
bool MakeMonthFile(off_t size) {
  unlink("QELMar.DAT");
  unlink("other");
  FILE* file = std::fopen("QELMar.DAT", "wb");
  if (file == nullptr) return false;
  std::fputs("an old first line\r\n", file);
  std::fclose(file);
  return truncate("QELMar.DAT", size) == 0 && link("QELMar.DAT", "other") == 0;
}

struct Result {
  int exitCode;     // the save's number, or -1 when the child did not end normally
  long peakKb;      // the child's peak resident memory
  off_t sizeAfter;  // the month file's length afterwards
};

// Saves the sheet over the month file in a child process, under an address-space limit of
// `limitMb` (0: none).
Result SaveInChild(long limitMb) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) std::exit(1);
  if (child == 0) {
    // The exit code tells the outcome; a report of running out of memory would only repeat it.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
    if (limitMb > 0) {
      const rlim_t bytes = static_cast<rlim_t>(limitMb) << 20;
      const rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    int number;
    try {
      runtime::Replacement file;
      number = runtime::BeginReplace(file, "QELMar.DAT");
      if (number == 0) number = runtime::WriteReplace(file, Sheet());
      if (number == 0) number = runtime::CommitReplace(file);
    } catch (...) {
      number = 8;  // no memory
    }
    _exit(number);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, 0};
  struct stat info {};
  if (stat("QELMar.DAT", &info) == 0) result.sizeAfter = info.st_size;
  return result;
}

void Print(const char* what, const Result& r) {
  std::printf("%-52s peak RSS %7.1f MB, save %s (exit %d), file %lld bytes after\n", what,
              static_cast<double>(r.peakKb) / 1024.0, r.exitCode == 0 ? "done" : "failed",
              r.exitCode, static_cast<long long>(r.sizeAfter));
}

}  // namespace

int main(int argc, char** argv) {
  const long sizeMb = argc > 1 ? std::atol(argv[1]) : 1024;
  char pattern[] = "/tmp/qel-in-place-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
  const off_t huge = static_cast<off_t>(sizeMb) << 20;

  if (!MakeMonthFile(876)) return 1;
  Print("in place over 876 bytes (for comparison):", SaveInChild(0));
  if (!MakeMonthFile(huge)) return 1;
  char what[80];
  std::snprintf(what, sizeof what, "in place over %ld MiB sparse:", sizeMb);
  Print(what, SaveInChild(0));
  if (!MakeMonthFile(huge)) return 1;
  std::snprintf(what, sizeof what, "the same under a 300 MiB address-space limit:");
  Print(what, SaveInChild(300));

  unlink("QELMar.DAT");
  unlink("other");
  rmdir(pattern);
  return 0;
}

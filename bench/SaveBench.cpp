// The month file's save: milliseconds per save of the 876 bytes, in an empty directory and
// beside 10,000 other files, each as the first save of a run and as a later one, and the look
// through the directory for stale temporary files that a run makes once, before its first save.
//   bench_save [saves]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Replace.h"
#include "runtime/StaleTemporaries.h"

namespace {

constexpr int kOtherFiles = 10000;

int SaveOnce(const std::string& bytes) {
  runtime::Replacement file;
  if (const int number = runtime::BeginReplace(file, "QELMar.DAT")) return number;
  if (const int number = runtime::WriteReplace(file, bytes)) return number;
  return runtime::CommitReplace(file);
}

// The milliseconds the first looks through the directory took, over every run.
double lookMs = 0;

// Milliseconds per save over `saves` saves; each a run's first when `firstOfRun`.
double MsPerSave(int saves, bool firstOfRun, const std::string& bytes) {
  double total = 0;
  for (int n = 0; n < saves; ++n) {
    if (firstOfRun) {
      // A fresh run: the load (or setup's start) looks through the directory first.
      runtime::ForgetStaleTemporaryScans();
      const auto look = std::chrono::steady_clock::now();
      runtime::RemoveStaleTemporariesOf("QELMar.DAT");
      lookMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - look)
                    .count();
    }
    const auto start = std::chrono::steady_clock::now();
    if (SaveOnce(bytes) != 0) {
      std::fprintf(stderr, "a save failed\n");
      std::exit(1);
    }
    total +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  return total / saves;
}

}  // namespace

int main(int argc, char** argv) {
  const int saves = argc > 1 ? std::atoi(argv[1]) : 200;
  char pattern[] = "/tmp/qel-save-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
  std::string bytes;
  for (int n = 0; n < 12; ++n) bytes += std::string(70, ' ') + "]\r\n";

  for (bool full : {false, true}) {
    if (full) {
      for (int n = 0; n < kOtherFiles; ++n) {
        const std::string name = "other" + std::to_string(n);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
      }
    }
    const char* where = full ? "beside 10,000 files" : "in an empty directory";
    lookMs = 0;
    const double first = MsPerSave(saves, true, bytes);
    const double later = MsPerSave(saves, false, bytes);
    std::printf("save %-22s first of a run %.3f ms, later %.3f ms; the run's look before %.3f ms\n",
                where, first, later, lookMs / saves);
  }
  const std::string clean = std::string("rm -rf ") + pattern;
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}

// Loads beside another process's saves that rewrite a hard-linked month file in place, with a
// pause between saves (0.2 ms unless told): how many loads gave a sheet that is neither save's.
//   bench_load_beside_save [seconds] [pause in microseconds]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench/SaveTexts.h"
#include "monthsheet/MonthSheet.h"
#include "runtime/ProgramEnd.h"
#include "runtime/Replace.h"

namespace {}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  const long pauseUs = argc > 2 ? std::atol(argv[2]) : 200;
  char pattern[] = "/tmp/qel-load-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
  const std::string first = bench::Lines('A', 71), second = bench::Lines('b', 20);
  {
    FILE* file = std::fopen("QELMar.DAT", "wb");
    if (file == nullptr) return 1;
    std::fwrite(first.data(), 1, first.size(), file);
    std::fclose(file);
  }
  if (link("QELMar.DAT", "other") != 0) return 1;  // so every save rewrites it in place
  const pid_t writer = fork();
  if (writer == 0) {
    for (long n = 0;; ++n) {
      runtime::Replacement file;
      if (runtime::BeginReplace(file, "QELMar.DAT") == 0 &&
          runtime::WriteReplace(file, n % 2 == 0 ? second : first) == 0) {
        runtime::CommitReplace(file);
      }
      const timespec pause{0, pauseUs * 1000};
      nanosleep(&pause, nullptr);
    }
  }
  long loads = 0, mixed = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  monthsheet::InitSheet();
  monthsheet::SelectedMonth[0] = 'M', monthsheet::SelectedMonth[1] = 'a';
  monthsheet::SelectedMonth[2] = 'r';
  monthsheet::BuildMonthFileName();
  while (std::chrono::steady_clock::now() < end) {
    runtime::Run([] { monthsheet::LoadMonthFile(); });
    const std::string sheet = monthsheet::MonthFileBytes(monthsheet::Entries);
    ++loads;
    if (sheet != first && sheet != second) ++mixed;
  }
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  std::printf("loads beside in-place saves: %ld, mixed %ld\n", loads, mixed);
  const std::string clean = std::string("rm -rf ") + pattern;
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}

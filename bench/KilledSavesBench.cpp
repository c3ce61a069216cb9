// Saves killed at random moments (SIGKILL), on a plain and on a hard-linked month file: how many
// left the file neither the old save nor the new one, and how many temporary files were still
// there after the next run's first save.
//   bench_killed_saves [rounds]
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench/SaveTexts.h"
#include "runtime/Replace.h"
#include "runtime/StaleTemporaries.h"

namespace {

int Save(const std::string& bytes) {
  runtime::Replacement file;
  if (const int number = runtime::BeginReplace(file, "QELMar.DAT")) return number;
  if (const int number = runtime::WriteReplace(file, bytes)) return number;
  return runtime::CommitReplace(file);
}

std::string Read(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Temporaries() {
  int count = 0;
  DIR* folder = opendir(".");
  while (const dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
    if (std::string(entry->d_name).find(".new") != std::string::npos) ++count;
  }
  if (folder != nullptr) closedir(folder);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
  char pattern[] = "/tmp/qel-kill-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
  const std::string first = bench::Lines('A', 71), second = bench::Lines('b', 20);
  std::mt19937 random(12345);
  for (bool linked : {false, true}) {
    unlink("other");
    if (Save(first) != 0) return 1;
    if (linked && link("QELMar.DAT", "other") != 0) return 1;
    int broken = 0, left = 0;
    for (int round = 0; round < rounds; ++round) {
      const std::string before = Read("QELMar.DAT");
      const std::string next = before == first ? second : first;
      const pid_t saver = fork();
      if (saver == 0) _exit(Save(next));
      const timespec pause{0, static_cast<long>(random() % 1500) * 1000};
      nanosleep(&pause, nullptr);
      kill(saver, SIGKILL);
      waitpid(saver, nullptr, 0);
      const std::string after = Read("QELMar.DAT");
      if (after != before && after != next && after.substr(0, next.size()) != next) ++broken;
      if (linked && Read("other") != after) ++broken;
      // The next run's first save cleans what the killed one left; none may stay after it.
      runtime::ForgetStaleTemporaryScans();
      if (Save(after.substr(0, next.size()) == next ? next : before) != 0) return 1;
      left += Temporaries();
    }
    std::printf("%s: %d killed saves, %d left neither save whole, %d temporaries stayed\n",
                linked ? "hard-linked file" : "plain file", rounds, broken, left);
  }
  const std::string clean = std::string("rm -rf ") + pattern;
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}

/*
 * Helpers for tests of the month file: they choose a month, run a load or save to its end, and
 * turn sheets, directories and error reports into strings that are easy to compare. A run that may
 * halt goes through runtime::Run, which hands back an exit code and a report; RunInChild does this
 * in a forked process and sends the report through a pipe. SmallDisk mounts a tiny tmpfs that can
 * be filled up or made read-only.
 */
#include "tests/monthsheet/MonthSupport.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "monthsheet/MonthSheet.h"

namespace monthtest {

void ChooseMonth(const char* month) {
  // Exactly three characters are copied, without a terminator, and the file name is built from
  // them afterwards.
  std::memcpy(monthsheet::SelectedMonth, month, 3);
  monthsheet::BuildMonthFileName();
}

runtime::Outcome Load() {
  return runtime::Run([] { monthsheet::LoadMonthFile(); });
}

runtime::Outcome Save() {
  return runtime::Run([] { monthsheet::SaveMonthFile(); });
}

runtime::Outcome RunInChild(void (*prepare)(), void (*body)()) {
  int channel[2];
  if (pipe(channel) != 0) return {-1, "pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    prepare();
    const runtime::Outcome outcome = runtime::Run(body);
    const char* bytes = outcome.report.data();
    std::size_t left = outcome.report.size();
    while (left > 0) {
      const ssize_t count = write(channel[1], bytes, left);
      if (count <= 0) break;
      bytes += count;
      left -= static_cast<std::size_t>(count);
    }
    // _exit keeps the child from running the exit handlers and flushing the output buffers it
    // inherited.
    _exit(outcome.exitCode);
  }
  // While the parent holds a write end, read never reports the end.
  close(channel[1]);
  std::string report;
  char buffer[256];
  for (;;) {
    const ssize_t count = read(channel[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    report.append(buffer, static_cast<std::size_t>(count));
  }
  close(channel[0]);
  // Waiting comes after reading, since a child with a long report would block on a full pipe.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Signal 9 gives 1009, which no exit code of 0 to 255 can equal.
  if (WIFSIGNALED(status)) return {1000 + WTERMSIG(status), report};
  return {WEXITSTATUS(status), report};
}

std::string SheetText() {
  std::string text;
  for (int n = 1; n <= 12; ++n) {
    if (n > 1) text += "|";
    text += std::string(monthsheet::Entries[n].View());
  }
  return text;
}

std::string ListOf(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

std::string PlaceOf(const std::string& report) {
  const std::size_t at = report.find(" at ");
  return at == std::string::npos ? std::string() : report.substr(at + 4, 9);
}

SmallDisk::SmallDisk(const std::string& path, int kilobytes) : path_(path), kilobytes_(kilobytes) {
  mkdir(path.c_str(), 0755);
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    why_ = "cannot mount a small tmpfs here: " + std::string(std::strerror(errno));
  }
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill(const std::string& name) const {
  const int fd = open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  static const char block[4096] = {};
  // Sizes halve from 4096 down to 1, so even the last free bytes are used up.
  for (std::size_t size = sizeof block; size > 0; size /= 2) {
    while (write(fd, block, size) == static_cast<ssize_t>(size)) {
    }
  }
  close(fd);
}

bool SmallDisk::RemountReadOnly() const {
  const std::string options = "size=" + std::to_string(kilobytes_) + "k";
  return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}

}  // namespace monthtest

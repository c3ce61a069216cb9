// The hang-up copy written from a signal handler after a crash: plain system calls over fixed
// buffers, since nothing that takes memory or a lock may run there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "monthsheet/MonthSheet.h"

namespace monthsheet {
namespace {

char bytes[kLines * (Entry::kCapacity + 2)];
// "QEL<Mon>.DAT" ".save" "." digit, and the end.
char name[10 + 5 + 2 + 1];

// The twelve lines as SaveMonthFile writes them: their length.
std::size_t SheetBytes() {
  std::size_t length = 0;
  for (int n = 1; n <= kLines; ++n) {
    const Entry& entry = Entries[n];
    const int count = entry.length <= Entry::kCapacity ? entry.length : Entry::kCapacity;
    for (int k = 0; k < count; ++k) bytes[length++] = static_cast<char>(entry.chars[k]);
    bytes[length++] = '\r';
    bytes[length++] = '\n';
  }
  return length;
}

// Writes the copy into the new file `fd`: true when it is there whole and synced.
bool WriteWhole(int fd, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t count = write(fd, bytes + done, length - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return fsync(fd) == 0 || errno == EINVAL;
}

}  // namespace

void SaveSheetCopyFromHandler() {
  const int saved = errno;
  const std::size_t length = SheetBytes();
  std::size_t at = 0;
  for (int k = 0; k < MonthFileName.length && k < 10; ++k) name[at++] = MonthFileName.chars[k];
  name[at] = '\0';
  mode_t mode = 0666;
  struct stat month {};
  if (stat(name, &month) == 0) mode = month.st_mode & 0666;
  for (const char c : {'.', 's', 'a', 'v', 'e'}) name[at++] = c;
  for (int n = 0; n <= kMostCopyNames; ++n) {
    std::size_t end = at;
    if (n > 0) {
      name[end++] = '.';
      name[end++] = static_cast<char>('0' + n);
    }
    name[end] = '\0';
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;  // the directory takes no file
    const bool whole = WriteWhole(fd, length);
    close(fd);
    if (!whole) unlink(name);  // no piece of a copy is left to be taken for one
    break;
  }
  errno = saved;
}

}  // namespace monthsheet

/*
 * Runs a function in a forked child and brings back its output and the way it ended, with a writer
 * for raw descriptors that such a function can use.
 */
#include "tests/support/Child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace testsupport {

ChildEnd RunInChild(const std::function<int()>& body) {
  ChildEnd end;
  int channel[2];
  if (pipe(channel) != 0) {
    end.output = "pipe failed";
    return end;
  }
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    end.output = "fork failed";
    return end;
  }
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    // _exit skips the exit handlers and the flushing of stdio buffers inherited from the parent;
    // output that `body` leaves buffered is lost.
    _exit(body());
  }
  // While the parent held this end open, read would never report the end of the output.
  close(channel[1]);
  char buffer[256];
  for (;;) {
    const ssize_t count = read(channel[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    end.output.append(buffer, static_cast<std::size_t>(count));
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  } else {
    end.exitCode = WEXITSTATUS(status);
  }
  return end;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace testsupport

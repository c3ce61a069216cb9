#pragma once
// Runs a piece of a test in a forked child process, for what a test must not do to itself:
// lower a limit, drop privileges, end the process. The child's standard output goes to a pipe
// that the parent reads to its end before it waits for the child.
#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

struct ChildEnd {
  int exitCode = -1;   // the exit code, -1 when a signal ended the child
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string output;  // what it wrote on its standard output
};

// Forks; the child runs `body` and exits with the number it returns.
ChildEnd RunInChild(const std::function<int()>& body);

// Writes all of `bytes` to the descriptor (again after a short write); false when it fails.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace testsupport

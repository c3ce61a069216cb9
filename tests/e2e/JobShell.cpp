// A shell with job control, as small as the tests need: runs a program as a job of its own in
// the foreground (or, with --background, in the background), says "[stopped]" when the job
// stops, brings it back to the foreground on SIGUSR1 (as fg does), and ends with the job's exit
// code.
//   e2e_job_shell [--background] PROGRAM
// With --orphaned it plays a shell that started PROGRAM in the background and is gone: another
// process group takes the foreground, and PROGRAM, exec'd in place of the shell, is left in a
// process group no shell looks after (its parent, the test, is outside the session), where a stop
// signal is discarded.
//   e2e_job_shell --orphaned PROGRAM
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/ProgramsUnderTest.h"

namespace {

volatile sig_atomic_t fg = 0;
void OnUsr1(int) {
  fg = 1;
}

void Say(const char* text) {
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, text, std::strlen(text));
}

}  // namespace

int main(int argc, char** argv) {
  bool background = false;
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "--background") == 0) {
    background = true;
    ++at;
  }
  if (at < argc && std::strcmp(argv[at], "--orphaned") == 0) {
    ++at;
    if (at >= argc) return 2;
    const pid_t foreground = fork();
    if (foreground == 0) {
      setpgid(0, 0);
      for (;;) pause();  // ends by the hangup when the session's leader ends
    }
    setpgid(foreground, foreground);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, foreground);
    signal(SIGTTOU, SIG_DFL);
    testsupport::ExecProgram(argv[at], argv[at], {argv + at + 1, argv + argc});
    _exit(127);
  }
  if (at >= argc) return 2;
  signal(SIGTTOU, SIG_IGN);
  struct sigaction usr1 {};
  usr1.sa_handler = OnUsr1;
  sigaction(SIGUSR1, &usr1, nullptr);
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, &old);

  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_DFL);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    testsupport::ExecProgram(argv[at], argv[at], {argv + at + 1, argv + argc});
    _exit(127);
  }
  setpgid(job, job);
  if (!background) tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) return 3;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      Say("[stopped]\r\n");
      fg = 0;
      while (fg == 0) sigsuspend(&old);
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
    }
  }
}

#include "runtime/ProgramEnd.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "runtime/ErrorNumbers.h"

namespace runtime {
namespace {

GiveBackFn giveBack = nullptr;

// The report line in `line`, without taking memory.
std::string_view FormatReport(char (&line)[40], int number, Place where) {
  const int length =
      std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", number % 1000,
                    static_cast<unsigned>(where.module), static_cast<unsigned>(where.line));
  return std::string_view(line, static_cast<std::size_t>(length));
}

void GiveBackOnce() {
  GiveBackFn fn = giveBack;
  giveBack = nullptr;
  if (fn != nullptr) fn();
}

// The end steps after Run: standard input and output are closed for the program (what it wrote
// is flushed, the streams are done with), then the report goes byte by byte to the operating
// system's standard output handle itself, which stays open for it: no new descriptor is needed,
// so the report gets out even when none is free.
void CloseAndReport(std::string_view report) {
  std::fflush(stdout);
  std::fclose(stdin);
  // A reader that has gone (a pager quit early) makes the write fail, never ends the process
  // by a signal: the exit code stays the error number.
  std::signal(SIGPIPE, SIG_IGN);
  for (char c : report) {
    ssize_t n;
    while ((n = ::write(STDOUT_FILENO, &c, 1)) < 0 && errno == EINTR) {
    }
    if (n < 0) break;
  }
  std::fclose(stdout);
}

// Memory ran out where no exception can carry the end (there may be no memory left to throw
// one): the end steps run from here.
[[noreturn]] void EndOutOfMemory() {
  GiveBackOnce();
  char line[40];
  CloseAndReport(FormatReport(line, kNotEnoughMemory, {modules::kProgramEnd, 1}));
  _exit(kNotEnoughMemory);
}

void OnTerminate() {
  // No exception active: a throw found no memory for itself.
  if (!std::current_exception()) EndOutOfMemory();
  GiveBackOnce();
  std::abort();
}

}  // namespace

void EndOnMemoryExhaustion() {
  std::set_new_handler(&EndOutOfMemory);
  std::set_terminate(&OnTerminate);
}

namespace {
// Installed before the program's other constructors run, so that memory running out while
// they build their tables is covered too.
struct InstallAtStart {
  InstallAtStart() { EndOnMemoryExhaustion(); }
};
__attribute__((init_priority(101))) InstallAtStart installAtStart;
}  // namespace

void OnGiveBack(GiveBackFn fn) {
  giveBack = fn;
}

namespace {
BreakCheckFn breakCheck = nullptr;
}  // namespace

void OnBreakCheck(BreakCheckFn fn) {
  breakCheck = fn;
}

void CheckForBreak() {
  if (breakCheck != nullptr) breakCheck();
}

void Halt(int exitCode) {
  throw EndRequest{exitCode, {}};
}

void HaltBySignal(int sig) {
  throw EndRequest{255, {}, sig};
}

std::string ErrorReport(int number, Place where) {
  char line[40];
  return std::string(FormatReport(line, number, where));
}

void RunError(int number, Place where) {
  throw EndRequest{number, ErrorReport(number, where)};
}

Outcome Run(void (*body)()) {
  Outcome outcome{0, {}};
  try {
    body();
  } catch (const EndRequest& end) {
    outcome = Outcome{end.exitCode & 0xFF, end.report, end.signal};
  } catch (const std::bad_alloc&) {
    // Memory ran out (a low address-space limit): a run-time error like any failed call.
    outcome = Outcome{kNotEnoughMemory, ErrorReport(kNotEnoughMemory, {modules::kProgramEnd, 1})};
  }
  // The console gives back what it took, whichever way the program ended.
  GiveBackOnce();
  return outcome;
}

int Main(void (*body)()) {
  EndOnMemoryExhaustion();
  Outcome outcome = Run(body);
  CloseAndReport(outcome.report);
  if (outcome.signal != 0) {
    // The signal's own end, now that the terminal is back and the typing kept.
    std::signal(outcome.signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, outcome.signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(outcome.signal);
  }
  return outcome.exitCode;
}

}  // namespace runtime

#include "runtime/ProgramEnd.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace runtime {
namespace {

GiveBackFn giveBack = nullptr;

void GiveBackOnce() {
  GiveBackFn fn = giveBack;
  giveBack = nullptr;
  if (fn != nullptr) fn();
}

}  // namespace

void OnGiveBack(GiveBackFn fn) {
  giveBack = fn;
}

void Halt(int exitCode) {
  throw EndRequest{exitCode, {}};
}

std::string ErrorReport(int number, Place where) {
  char line[40];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", number % 1000,
                static_cast<unsigned>(where.module), static_cast<unsigned>(where.line));
  return line;
}

void RunError(int number, Place where) {
  throw EndRequest{number, ErrorReport(number, where)};
}

Outcome Run(void (*body)()) {
  Outcome outcome{0, {}};
  try {
    body();
  } catch (const EndRequest& end) {
    outcome = Outcome{end.exitCode & 0xFF, end.report};
  }
  // The console gives back what it took, whichever way the program ended.
  GiveBackOnce();
  return outcome;
}

int Main(void (*body)()) {
  Outcome outcome = Run(body);
  // Standard input and output are closed; the report goes byte by byte to the operating
  // system's standard output handle, kept for it, after the terminal has been given back.
  std::cout.flush();
  const int report = ::dup(STDOUT_FILENO);
  std::fclose(stdin);
  std::fclose(stdout);
  if (report >= 0) {
    for (char c : outcome.report) {
      while (::write(report, &c, 1) < 0 && errno == EINTR) {
      }
    }
    ::close(report);
  }
  return outcome.exitCode;
}

}  // namespace runtime

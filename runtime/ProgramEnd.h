#pragma once
// Program end. Every end, normal or not, runs the same steps in this order: whatever the console
// took at start is given back (the terminal, the break handler), standard input and output are
// closed, the run-time error report is written if the end is a run-time error, and the process
// ends with the exit code's low 8 bits.
//
// An end is requested from anywhere by Halt or RunError; it unwinds to Run, which performs the
// steps. Nothing of the program's own is cleaned up on the way: the programs hold no resources
// that a destructor would give back.
#include <string>

#include "runtime/Place.h"

namespace runtime {

// Ends the program with the exit code, no report.
[[noreturn]] void Halt(int exitCode);

// Ends the program, after the end steps, by the signal `sig` with its default action, as it
// would have ended had nothing caught it (a signal sent from outside, once the typing is kept).
[[noreturn]] void HaltBySignal(int sig);

// Ends the program with the run-time error report for `number` at `where`; the exit code is
// the number.
[[noreturn]] void RunError(int number, Place where);

// The report line, exactly: "Runtime error 005 at 0030:0042." CR LF.
std::string ErrorReport(int number, Place where);

// What the console registers at start-up so that every end gives it back. Only one is held;
// registering again replaces it. The function must not end the program itself.
using GiveBackFn = void (*)();
void OnGiveBack(GiveBackFn fn);

// What the console registers so that long work outside it (reading a large month file) lets a
// pending Ctrl-C or ending signal act: the function ends the program when one is pending.
using BreakCheckFn = void (*)();
void OnBreakCheck(BreakCheckFn fn);
// Runs the registered check, if any.
void CheckForBreak();

struct Outcome {
  int exitCode;        // 0..255, as the operating system receives it
  std::string report;  // the run-time error report, empty for other ends
  int signal = 0;      // the signal that ends the process after the end steps, or 0
};

// Runs a program body to its end and performs the end steps, except writing the report and
// leaving the process: the outcome says what to write and which code to end with. A body that
// returns normally ends with exit code 0.
Outcome Run(void (*body)());

// The whole end for a real process: Run, close standard input and output, write the report byte
// by byte to standard output, return the exit code for main to return (or end by the signal of
// HaltBySignal).
int Main(void (*body)());

// From now on memory running out anywhere (a low address-space limit), even before Run, ends
// the program as run-time error 8 with the give-back and the report, never in an abort. It is
// in force before the program's own constructors run, and Main installs it again.
void EndOnMemoryExhaustion();

// The thrown form of an end request; only Run catches it.
struct EndRequest {
  int exitCode;
  std::string report;
  int signal = 0;
};

}  // namespace runtime

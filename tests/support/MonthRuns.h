#pragma once
// What the month sheet's tests share: choosing a month, running a load or a save to its end,
// running one in a child process with limits of its own.
#include <string>

#include "runtime/ProgramEnd.h"

namespace testsupport {

// Sets SelectedMonth to the three letters and builds the month file's name.
void ChooseMonth(const char* month);

// LoadMonthFile or SaveMonthFile run to the program's end, in this process.
runtime::Outcome LoadToEnd();
runtime::Outcome SaveToEnd();

// Runs `body` to its end in a child process after `prepare` ran there (to set limits or drop
// privileges). A child that a signal ended gives exit code 1000 + the signal.
runtime::Outcome RunToEndInChild(void (*prepare)(), void (*body)());

// The twelve entries joined by "|", for comparing whole sheets in one message.
std::string SheetText();

// The report's place part, "0030:004A", of a run-time error report.
std::string PlaceOf(const std::string& report);

}  // namespace testsupport

/*
 * Drives loads and saves of a month through runtime::Run, so that a run-time error comes back as
 * an outcome the test can check.
 */
#include "tests/support/MonthRuns.h"

#include <unistd.h>

#include <cstring>

#include "monthsheet/MonthSheet.h"
#include "tests/support/Child.h"

namespace testsupport {

void ChooseMonth(const char* month) {
  // Copies exactly three characters and no end mark, so `month` must have at least three.
  std::memcpy(monthsheet::SelectedMonth, month, 3);
  monthsheet::BuildMonthFileName();
}

runtime::Outcome LoadToEnd() {
  return runtime::Run([] { monthsheet::LoadMonthFile(); });
}

runtime::Outcome SaveToEnd() {
  return runtime::Run([] { monthsheet::SaveMonthFile(); });
}

runtime::Outcome RunToEndInChild(void (*prepare)(), void (*body)()) {
  const testsupport::ChildEnd end = testsupport::RunInChild([&] {
    prepare();
    const runtime::Outcome outcome = runtime::Run(body);
    // The child's memory is its own, so the report travels through the pipe and becomes the
    // outcome's report below.
    testsupport::WriteAll(STDOUT_FILENO, outcome.report);
    return outcome.exitCode;
  });
  return {end.signal != 0 ? 1000 + end.signal : end.exitCode, end.output};
}

std::string SheetText() {
  std::string text;
  for (int n = 1; n <= 12; ++n) {
    if (n > 1) text += "|";
    text += std::string(monthsheet::Entries[n].View());
  }
  return text;
}

std::string PlaceOf(const std::string& report) {
  const std::size_t at = report.find(" at ");
  // Skips the four characters of " at " and takes nine.
  return at == std::string::npos ? std::string() : report.substr(at + 4, 9);
}

}  // namespace testsupport

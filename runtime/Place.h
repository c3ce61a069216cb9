#pragma once
// The place of an input/output check, as the run-time error report names it: "at MMMM:LLLL",
// the module number and the source line of the check, both in hexadecimal.
#include <cstdint>

namespace runtime {

struct Place {
  std::uint16_t module;
  std::uint16_t line;
};

// Module numbers: one for each source file whose checks can end the program with a report, so
// that a report leads back to its file. Each keeps the number its reports have always carried;
// a file that begins to check takes a new number.
namespace modules {
inline constexpr std::uint16_t kProgramEnd = 0x0001;       // runtime/ProgramEnd.cpp: no memory
inline constexpr std::uint16_t kMonthFile = 0x0030;        // monthsheet/MonthFile.cpp
inline constexpr std::uint16_t kMonthReader = 0x0031;      // monthsheet/MonthReader.cpp
inline constexpr std::uint16_t kAdapterQuestion = 0x0061;  // setup/AdapterQuestion.cpp
// Not a file's: monthsheet/MonthFile.cpp's report of a save that failed part way and could not
// put the old lines back, so that the report itself says the month file may be damaged (the
// typing is in the hang-up copy).
inline constexpr std::uint16_t kMonthFileDamaged = 0x0BAD;
}  // namespace modules

}  // namespace runtime

// QEL_PLACE names the line it stands on in the module `kModule` of the file that uses it.
#define QEL_PLACE (::runtime::Place{kModule, static_cast<std::uint16_t>(__LINE__)})

#pragma once
// The place of an input/output check, as the run-time error report names it: "at MMMM:LLLL",
// the module number and the source line of the check, both in hexadecimal.
#include <cstdint>

namespace runtime {

struct Place {
  std::uint16_t module;
  std::uint16_t line;
};

// Module numbers, one per source file that checks input or output. Keep them unique so a
// report can be traced back to its check.
namespace modules {
inline constexpr std::uint16_t kProgramEnd = 0x0001;
inline constexpr std::uint16_t kFiles = 0x0002;
inline constexpr std::uint16_t kConsoleOutput = 0x0010;
inline constexpr std::uint16_t kLineInput = 0x0011;
inline constexpr std::uint16_t kWindowStack = 0x0020;
inline constexpr std::uint16_t kMonthFile = 0x0030;
inline constexpr std::uint16_t kMonthReader = 0x0031;
inline constexpr std::uint16_t kMainScreen = 0x0040;
inline constexpr std::uint16_t kMonthSelector = 0x0041;
inline constexpr std::uint16_t kSheetDisplay = 0x0042;
inline constexpr std::uint16_t kEntryEditor = 0x0043;
inline constexpr std::uint16_t kFileManager = 0x0044;
inline constexpr std::uint16_t kSwapPopup = 0x0045;
inline constexpr std::uint16_t kHelpPages = 0x0046;
inline constexpr std::uint16_t kGraphics = 0x0050;
inline constexpr std::uint16_t kGraphicsStart = 0x0060;
inline constexpr std::uint16_t kAdapterQuestion = 0x0061;
}  // namespace modules

}  // namespace runtime

// QEL_PLACE names the line it stands on in the module `kModule` of the file that uses it.
#define QEL_PLACE (::runtime::Place{kModule, static_cast<std::uint16_t>(__LINE__)})

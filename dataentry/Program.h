#pragma once
// The dataentry program's run, from the console's start-up to its end.
#include <cstddef>

namespace dataentry {

// The arena dataentry is built with; the window stack's saved areas are its only user.
inline constexpr std::size_t kArenaBudget = 10000;

// The whole run. Returns after a normal end (exit code 0); other ends unwind through the
// runtime's program end.
void Program();

// The end steps both ways out share: close the main window, clear the whole screen to black,
// exit code 0.
[[noreturn]] void EndDataEntry();

}  // namespace dataentry

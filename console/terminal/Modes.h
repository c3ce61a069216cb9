#pragma once
// The terminal modes the front end changes, and giving each back as it was found. The front end
// asks the terminal for each mode's state (DECRQM) when it takes the terminal; a mode the
// terminal reports is put back to that state, one it does not report goes back to its usual
// state. Alt as an Esc prefix (xterm's mode 1036) is switched on only where the terminal reports
// it off, so a terminal that reports nothing keeps it as it was.
#include <string>
#include <string_view>

namespace console::terminal {

enum class ModeState { kUnknown, kSet, kReset };

struct FoundModes {
  ModeState altSendsEscape = ModeState::kUnknown;  // 1036
  ModeState autowrap = ModeState::kUnknown;        // 7
  ModeState cursorVisible = ModeState::kUnknown;   // 25
  ModeState cursorKeys = ModeState::kUnknown;      // 1, the cursor keys in application mode
  ModeState keypad = ModeState::kUnknown;          // 66, the keypad in application mode
};

// The questions: the state of each mode above.
inline constexpr std::string_view kModeQuestions =
    "\x1b[?1036$p\x1b[?7$p\x1b[?25$p\x1b[?1$p\x1b[?66$p";

// Takes an answer (CSI ? mode ; state $ y) into `found`; false when `reply` is no such answer.
bool TakeModeReport(std::string_view reply, FoundModes& found);

// What the front end sends on taking the terminal: the questions (unless `ask` is false), then
// the alternate screen, autowrap off and the keypad in transmit mode (keypadOn, from terminfo).
std::string TakeModesBytes(std::string_view keypadOn, bool ask);

// The bytes that give the modes back: each as found, or its usual state (autowrap on, cursor
// shown, keypad local) when the terminal did not say; Alt as Esc prefix off only where we set it.
std::string GiveBackModesBytes(const FoundModes& found, bool altSendsEscapeSet,
                               std::string_view keypadOff);

}  // namespace console::terminal

#pragma once
// The terminal modes the front end changes, and giving each back as it was found: one table says
// of each mode whether it is asked for (DECRQM), what taking the terminal does with it and what
// giving it back does, and both the take and the give-back bytes are made from it. A mode the
// terminal reports is put back to that state, one it does not report goes back to its usual
// state. Alt as an Esc prefix (xterm's mode 1036) is switched on only where the terminal reports
// it off, so a terminal that reports nothing keeps it as it was.
//
// The alternate screen comes first and goes last. Everything else is asked and changed on it:
// a terminal that does not know a question shows some of it as text (zutty prints each mode
// question's final "p"), which the first frame then clears, and a terminal that keeps a mode
// with each screen (kitty saves autowrap on entering the alternate screen and restores it on
// leaving) gets the user's own state back with the user's screen. The alternate screen starts
// with the main screen's modes in every terminal that keeps them apart, so what it reports is
// the user's state. On leaving, the modes of the screen (autowrap, the cursor shown) are put
// back on the alternate screen and once more on the main screen, whichever of the two the
// terminal keeps them with; the keyboard's modes are the terminal's, put back once.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/terminal/Sequence.h"

namespace console::terminal {

enum class ModeState { kUnknown, kSet, kReset };

// What taking the terminal does with a mode.
enum class OnTake {
  kNothing,               // left as it is (or set by the keypad transmit string)
  kSet,                   // set
  kReset,                 // reset
  kSetWhenReportedReset,  // set once the terminal reports it reset
};
// What giving the terminal back does with it.
enum class OnGiveBack {
  kAsFound,         // as the terminal reported it, else its usual state
  kResetIfWeSet,    // reset where we set it
  kAfterKeypadOff,  // set again after the keypad local string where it was reported set
};

struct Mode {
  int number;  // a DEC private mode
  bool asked;  // its state is asked for on taking the terminal
  OnTake take;
  OnGiveBack giveBack;
  bool usual;                 // kAsFound: the state when the terminal did not say
  bool ofTheScreen;           // kept with each screen by some terminals: put back on both
  std::string_view setBytes;  // the bytes that set it, when not CSI ? number h
};

// The alternate screen: entered before any other mode is asked or changed, left after each is
// put back.
inline constexpr int kAlternateScreen = 1049;

inline constexpr Mode kModes[] = {
    // Alt as an Esc prefix
    {1036, true, OnTake::kSetWhenReportedReset, OnGiveBack::kResetIfWeSet, false, false, ""},
    {7, true, OnTake::kReset, OnGiveBack::kAsFound, true, true, ""},             // autowrap
    {25, true, OnTake::kNothing, OnGiveBack::kAsFound, true, true, ""},          // the cursor shown
    {1, true, OnTake::kNothing, OnGiveBack::kAfterKeypadOff, false, false, ""},  // cursor keys
    {66, true, OnTake::kNothing, OnGiveBack::kAfterKeypadOff, false, false, "\x1b="},  // keypad
};
inline constexpr std::size_t kModeCount = std::size(kModes);

// What the terminal said of the alternate screen, asked once it was entered.
enum class ScreenReport {
  kNone,      // nothing (most terminals that do not answer have one)
  kShown,     // it is shown: the user's own screen comes back on leaving it
  kNotShown,  // the terminal knows no such mode, or stayed on its one screen
};

// What the terminal reported of each mode of kModes, and which we set on a report.
struct FoundModes {
  std::array<ModeState, kModeCount> state{};
  std::array<bool, kModeCount> setByUs{};
  ScreenReport alternateScreen = ScreenReport::kNone;
  ModeState Of(int number) const;
};

// The questions: the state of each asked mode, and last whether the alternate screen is shown.
std::string ModeQuestions();

// Whether an answer is a mode report (CSI ? mode ; state $ y).
bool IsModeReport(const Sequence& reply);

// Takes a mode report (CSI ? mode ; state $ y) into `found`; false when `reply` is no such
// report. What to send at once for it (a mode set once reported reset) is added to `sendNow`,
// unless nothing can be sent now (`canSend` false: the mode is then not set by us).
bool TakeModeReport(const Sequence& reply, FoundModes& found, std::string& sendNow,
                    bool canSend = true);

// What the front end sends on taking the terminal: the alternate screen, then on it the
// questions (unless `ask` is false), the modes that taking sets or resets, and the keypad
// transmit string (keypadOn, from terminfo) without its keypad application mode.
std::string TakeModesBytes(std::string_view keypadOn, bool ask);

// The bytes that give the modes back, the keypad local string (keypadOff, from terminfo; empty:
// the keypad is left untouched) among them: each mode on the alternate screen, then the main
// screen, and there the modes of the screen once more.
std::string GiveBackModesBytes(const FoundModes& found, std::string_view keypadOff);

}  // namespace console::terminal

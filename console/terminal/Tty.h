#pragma once
// The controlling terminal and its modes: taking it (raw mode, the alternate screen, autowrap off,
// the keypad in transmit mode, Alt as an Esc prefix, the keyboard protocol asked for) and giving
// it back as it was found, at every end, for a suspend, and from the crash handler. Everything the
// front end writes goes through Send, which writes nothing to a terminal given back.
#include <string>
#include <string_view>

#include "console/terminal/Sequence.h"
#include "console/terminal/WindowSize.h"

namespace console::terminal::tty {

using terminal::Sequence;

enum class TerminalState {
  kUntouched,  // never taken: the user's modes, no handlers of ours
  kTaken,      // in our modes
  kAway,       // given back for a while (a suspend, a wait for the foreground, a break)
  kGivenBack,  // given back for good at the program's end
  kLost,       // gone (hung up, or it refused our modes)
};

// Opens the controlling terminal (standard input and output may be redirected). False when
// there is none.
bool Open();
int Fd();
TerminalState State();

// Takes the terminal (raw mode), first waiting to be in the foreground. True when it was taken
// just now: the screen is then unknown and everything is to be drawn, and the conversation sends
// its take batch, our modes among it. Nothing happens once the terminal
// is given back for good or lost, nor when a break comes while waiting.
bool Take();
// How many of the bytes waiting when the terminal was last taken came through the modes it was
// found in, which make each CR (Enter) a LF; the count is handed over once.
std::size_t TakeTypedAhead();
// Gives the terminal back as it was found; the next Take takes it again.
void GiveBack();
// Gives it back for good: nothing takes it again, our signal handlers go.
void GiveBackForGood();

// The keypad's transmit mode on and off, from terminfo; ask: the terminal is asked the state of
// the modes we change (not where the questions would show as text).
void Configure(std::string_view keypadTransmit, std::string_view keypadLocal, bool ask);

// The bytes that put a terminal just taken in our modes, with the questions what they were
// (where asked): the start of the conversation's take batch. A give-back from a crash reads
// the answers owed away first (OwedAnswers.h), so that the shell does not echo them as typing.
std::string ModesToTake();

// Takes the terminal's report of a mode's state; false when `reply` is no such report.
bool TakeModeReport(const Sequence& reply);

// Whether giving the terminal back brings the user's own screen back, the program's last frame
// out of sight: the alternate screen was reported shown, or nothing was said of it and the
// terminal is taken to have one (`whenNotSaid`).
bool UserScreenComesBack(bool whenNotSaid);

// The terminal answered the keyboard protocol's question: from now on it tells Esc apart.
void UseKittyKeys();
// Whether it has: a terminal taken again gets the protocol's flags pushed again.
bool UsesKittyKeys();

// One write for the whole of a frame; a terminal that is gone ends the program as a hangup.
// False when the terminal did not get all of it: given back, gone, or the rest dropped for a
// break or for keys typed on a terminal that has stopped reading (draw everything again).
bool Send(std::string_view bytes);
// The last frame, before the terminal is given back at the end: it waits for the terminal a
// bounded time, and not at all once another ending signal has come. From here on every wait of
// the end stops at the next ending signal.
void SendLastFrame(std::string_view bytes);
// The terminal is gone: a hangup.
void Lose();

// The window's size in cells and pixels; false when the terminal does not say.
bool MeasureWindow(WindowSize& size);

// Writes text to the terminal given back for good, as the shell's own lines; not from the
// background, nor to a terminal that is gone.
void WriteToShell(std::string_view text);

}  // namespace console::terminal::tty

#pragma once
// The terminal front end's signals: Ctrl-C and SIGQUIT become a break; a hang-up, a shutdown
// and every other signal whose default ends the process, sent from outside, become a hang-up
// that keeps the typing (the others then end the program by their own default, after the end
// steps); a crash keeps the typing through the async-signal-safe keeper and gives the terminal
// back before the signal's own end; and a resize, a suspend asked from outside and a continue
// are noted for the front end. Every handler writes a byte to the wake pipe, so that a wait for
// input returns at once.
namespace console::terminal::signals {

// Opens the wake pipe. False (errno set) when it cannot be had.
bool OpenWakePipe();
// The pipe's end a wait for input watches, and emptying it after a wake.
int WakeFd();
void DrainWake();

// What gives the terminal back from the crash handler; only async-signal-safe calls.
using CrashGiveBack = void (*)();
// Installs the handlers (the first call only) and keeps the ones found, for RestoreHandlers.
void InstallHandlers(CrashGiveBack giveBack);
// Puts back the handlers found, when InstallHandlers put its own.
void RestoreHandlers();

// How many ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, and the others sent from outside)
// have come: a wait that began after one ends when the next comes.
int EndingSignalsCome();

// What came since the last look; each call clears its note.
bool TakeResized();
bool TakeSuspendAsked();
bool TakeContinued();

// Stops the process group as SIGTSTP would have, and goes on once continued; the continue
// that ends the stop is no news.
void StopAsSuspended();

}  // namespace console::terminal::signals

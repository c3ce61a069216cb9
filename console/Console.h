#pragma once
// The text console: text window, cursor, text attribute, output of characters, text and numbers,
// colours, keys, tones and delay. Plain procedures over the console's global state, as both
// programs use them.
#include <cstdint>
#include <string_view>

#include "console/ScreenMemory.h"

namespace console {

// The attribute in which text is written and windows are cleared.
extern std::uint8_t TextAttr;

// Start-up: a text mode stays (mode 3, or 7 when the display has no colours), the text window
// is the whole screen, TextAttr is the attribute of the cell under the cursor without the blink
// bit. The front end must be installed first (UseFrontEnd).
void StartConsole();

// The text window, 1-based whole-screen coordinates; ignored unless 1 <= x1 <= x2 <= 80 and
// 1 <= y1 <= y2 <= 25. The cursor goes to (1, 1).
void SetWindow(int x1, int y1, int x2, int y2);
// The active text window's corners, whole-screen coordinates.
int WindowLeft();
int WindowTop();
int WindowRight();
int WindowBottom();

// Cursor position relative to the text window; GotoXY outside the window is ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

// Fills the text window with blanks in TextAttr; the cursor goes to (1, 1).
void ClrScr();

// Output at the cursor in TextAttr. The cursor advances; past the right edge it goes to column 1
// of the next row; past the bottom row the window scrolls up one line. Writing the window's
// bottom-right cell scrolls at once. CR goes to column 1, LF to the next row (scrolling at the
// bottom), Backspace one column left (not past column 1), BEL beeps. Each write is followed by
// the output check (a pending Ctrl-Break ends the program there).
void WriteChar(std::uint8_t ch);
void WriteText(std::string_view text);
// A decimal number right-aligned in `width` columns (0: no padding).
void WriteNumber(long value, int width = 0);
// CR LF.
void WriteLine();

// Puts a character into a cell as it is, with no control handling: CR, LF, BS and BEL are shown
// as their glyphs. The cursor advances like WriteChar.
void WriteGlyph(std::uint8_t ch);

// The sixteen colour numbers, as TextColor takes them (TextBackground keeps the low three bits:
// kLightRed shows as kRed there).
inline constexpr std::uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                              kBrown = 6, kLightGray = 7, kDarkGray = 8, kLightBlue = 9,
                              kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13,
                              kYellow = 14, kWhite = 15;

// TextColor: c > 15 becomes (c mod 16) + 128; TextAttr := (TextAttr AND 112) OR c.
void TextColor(std::uint8_t c);
// TextBackground: TextAttr := (TextAttr AND 143) OR 16 * (c AND 7).
void TextBackground(std::uint8_t c);

// Keys: ReadKey waits for a key and gives one byte; an extended key gives 0 and then its scan
// code on the next call. KeyPressed is true when a byte is waiting. When none is, the first poll
// after a key only looks; a poll that finds the screen as the last fruitless one left it sleeps
// until a key (or a break) comes, so an idle loop polling it never wakes; a poll after the
// program has changed its screen rests 20 ms.
std::uint8_t ReadKey();
bool KeyPressed();

// Tones: Sound starts a tone (hz <= 18 is ignored), NoSound stops it, Delay waits ms milliseconds.
void Sound(int hz);
void NoSound();
void Delay(int ms);

// Line input (ReadLine) is in LineInput.h.

// Ctrl-Break. Safe to call from a signal handler: the break acts at the next ReadKey, line
// input or output, where the keyboard buffer is emptied, "^C" and CR LF are written at the
// cursor and the program ends with exit code 255.
void RequestBreak();
bool BreakPending();
// A hang-up (the terminal gone, SIGHUP) or a shutdown (SIGTERM): a break like Ctrl-C, except
// that the keeper the program registered runs first, so that it can keep what was typed. Safe to
// call from a signal handler.
void RequestHangUp();
// Any other signal that ends the program, sent from outside (SIGPWR, SIGUSR1, SIGSEGV by kill):
// a hang-up whose end, after the keeper and the end steps, is that signal's own. Safe to call
// from a signal handler.
void RequestEndBySignal(int sig);
using KeeperFn = void (*)();
void OnHangUp(KeeperFn keeper);
// What keeps the typing when the program crashes (a fault of its own, or an abort): it runs in
// the signal handler, before the terminal is given back, so it may make async-signal-safe calls
// only. KeepOnCrash runs it, once.
void OnCrash(KeeperFn keeper);
void KeepOnCrash();
// The check that follows every console write: acts on a pending break.
void CheckBreak();
// The program is ending on a break: its "^C" and CR LF have been written.
bool EndingOnBreak();

}  // namespace console

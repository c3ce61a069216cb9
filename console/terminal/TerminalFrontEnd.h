#pragma once
// The terminal front end: both programs on the user's terminal. Attach opens the controlling
// terminal and installs the front end; the terminal is taken (raw mode, the alternate screen)
// when the program first shows its screen and given back at every end, normal or not.
#include "console/terminal/Display.h"
#include "console/terminal/DisplayInfo.h"

namespace console::terminal {

class TerminalFrontEnd;

// Opens the controlling terminal (standard input and output may be redirected) and installs
// the terminal front end with console::UseFrontEnd: the front end installed, owned by the
// console. With no terminal at all, writes a one-line message to standard error and returns
// nullptr.
TerminalFrontEnd* Attach();

// What the terminal can show beyond text cells, asking it (with a deadline) the first time; the
// display asks it itself before it shows a picture.
DisplayInfo Describe(TerminalFrontEnd& terminal);

// The pictures are drawn and taken off with `renderer` (setup's: the kitty, sixel and cell
// pictures, which dataentry does without).
void DrawPicturesWith(TerminalFrontEnd& terminal, PictureRenderer renderer);

// The terminal is read no further than the program's keys need (a read a byte): what is typed
// after its last key reaches the shell. For a program that reads a handful of keys (setup).
void ReadOnlyWhatKeysNeed(TerminalFrontEnd& terminal);

}  // namespace console::terminal

#pragma once
// What differs between terminals in their keys in ways the bytes cannot tell.
namespace console::terminal {

// The keys whose bytes mean different keys on different terminals, as the probe's rules and the
// front end know the terminal.
struct TerminalKeys {
  // The kitty keyboard protocol is in force (the front end switched it on): there a bare CSI P
  // is F1. Everywhere else it is Delete (st's, with the keypad numeric); F1 is SS3 P, or CSI P
  // with a modifier parameter.
  bool kittyProtocol = false;
  // The terminal sends LF for the keypad's Enter (alacritty, whose Ctrl-J is LF too): LF is
  // Enter there, unless it comes at once after a CR. Elsewhere LF is Ctrl-J (10), as Ctrl+Enter
  // is on the PC.
  bool lineFeedIsKeypadEnter = false;
  // The terminal sends Alt with a special key as Esc and the key's sequence in one write (the
  // rxvt family, mlterm): Esc before a whole key sequence is Alt with that key there. Elsewhere
  // it is Esc and then the key, as when a link delivers the two presses together.
  bool escBeforeSequenceIsAlt = false;
};

}  // namespace console::terminal

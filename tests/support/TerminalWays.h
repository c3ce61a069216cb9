#pragma once
// Terminals that take some of a program's bytes their own way, played in front of the test's
// emulator: the program's bytes are rewritten into what that terminal makes of them, so that a
// test sees the terminal's screen and gets its answers.
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

enum class TerminalLike {
  kEmulator,  // libvterm as it is
  // kitty: autowrap is kept with each screen, saved on entering the alternate screen and
  // restored on leaving it; asked whether the alternate screen is shown, it says so (libvterm
  // calls the mode unknown).
  kKitty,
  // zutty: knows no mode question (CSI ? mode $ p); it ends the sequence at the "$", shows the
  // final "p" as text and answers nothing.
  kZutty,
  // GNU screen with its alternate screen off, as it is unless the screenrc turns it on: one
  // screen, the switch ignored; it knows no mode question and shows nothing of one.
  kGnuScreen,
};

// What the terminal makes of the program's bytes, in their order: bytes for the emulator, or
// the terminal's own answer to the program.
struct WaysPiece {
  bool answer;
  std::string bytes;
};

class TerminalWays {
 public:
  explicit TerminalWays(TerminalLike like) : like_(like) {}
  // The program's next bytes as the terminal takes them; a control sequence cut short by the
  // end of `bytes` waits for its rest.
  std::vector<WaysPiece> Take(std::string_view bytes);

 private:
  // A whole control sequence: what the emulator gets of it (answers go to `pieces`).
  std::string Sequence(const std::string& csi, std::vector<WaysPiece>& pieces);

  TerminalLike like_;
  std::string pending_;  // an unfinished control sequence
  bool autowrap_ = true;
  bool savedAutowrap_ = true;
  bool alternate_ = false;  // the alternate screen is shown
};

}  // namespace testsupport

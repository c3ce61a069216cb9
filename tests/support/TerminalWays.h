#pragma once
// Terminals that take some of a program's bytes their own way, played in front of the test's
// emulator: the program's bytes are rewritten into what that terminal makes of them, so that a
// test sees the terminal's screen and gets its answers.
#include <string>
#include <string_view>

namespace testsupport {

enum class TerminalLike {
  kEmulator,  // libvterm as it is
  // kitty: autowrap is kept with each screen, saved on entering the alternate screen and
  // restored on leaving it.
  kKitty,
  // zutty: knows no mode question (CSI ? mode $ p); it ends the sequence at the "$", shows the
  // final "p" as text and answers nothing.
  kZutty,
};

class TerminalWays {
 public:
  explicit TerminalWays(TerminalLike like) : like_(like) {}
  // The program's next bytes as the terminal takes them; a control sequence cut short by the
  // end of `bytes` waits for its rest.
  std::string Take(std::string_view bytes);

 private:
  std::string Sequence(const std::string& csi);

  TerminalLike like_;
  std::string pending_;  // an unfinished control sequence
  bool autowrap_ = true;
  bool savedAutowrap_ = true;
};

}  // namespace testsupport

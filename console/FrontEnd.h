#pragma once
// The front end a console shows itself through: the terminal front end for users, the headless
// one for tests. The console's model (screen memory, cursor, key queue) is the same for both;
// a front end only shows the model and feeds it keys. The console knows no terminal.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/Frame.h"
#include "console/Picture.h"

namespace console {

// What a front end shows: the frame the console holds (screen memory and the cursor), valid
// while the program waits, and the video mode in force. The console compares screen memory
// with its frame once each time it hands one out: two screens of the same version show the
// same, so a front end needs no comparison of its own to tell an unchanged screen.
struct Screen {
  const Frame* frame = nullptr;
  int videoMode = 3;
  std::uint64_t version = 0;
};

// Gives the graphics screen as it is now.
using PictureSource = Picture (*)();

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // True when the display shows colours (video mode 3); false for monochrome (mode 7).
  virtual bool HasColours() = 0;

  // Brings the display up to date with the screen the console hands it. The console calls it
  // when the program waits: for a key, in KeyPressed, in Delay. A front end may wait here, for a
  // bounded time, for what it must first learn of its display (a terminal's answers).
  virtual void Show(const Screen& screen) = 0;

  // Waits up to timeoutMs milliseconds (a negative value: until something arrives) for input.
  // Decoded key bytes go to PushKey, a Ctrl-Break (or a signal that ends the program the same
  // way) to RequestBreak. Returns early once a key byte or a break has arrived.
  virtual void WaitForInput(int timeoutMs) = 0;

  // Tones. StartTone replaces a sounding tone.
  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
  // Delay: waits ms milliseconds (virtual time in the headless front end).
  virtual void Sleep(int ms) = 0;

  // While a picture source is set the display shows its picture in place of the text screen,
  // in whatever way the display can show pixels, from the next wait on; nullptr shows the text
  // screen again. Setting it again says the picture has changed. The picture is taken from the
  // source when it is shown, not when it changes: a program that draws many things in a row
  // has its picture copied once.
  virtual void SetPicture(PictureSource source) = 0;

  // Gives back whatever the front end took at start (the terminal's modes and screen). Runs once,
  // at program end; must not end the program.
  // `screen` is the screen as the program left it.
  virtual void GiveBack(const Screen& screen) = 0;
};

// Installs the front end that StartConsole and everything after it uses. The console owns it.
void UseFrontEnd(std::unique_ptr<FrontEnd> frontEnd);
// The installed front end (nullptr before UseFrontEnd).
FrontEnd* ActiveFrontEnd();

// The screen as the console holds it now, to hand to the front end: its version changes
// whenever the cells, the cursor or the video mode have changed since it was last handed out.
Screen CurrentScreen();

// For front ends: a key byte arrives in the keyboard buffer (an extended key is 0 and its scan
// code, pushed as two bytes).
void PushKey(std::uint8_t byte);
// How many key bytes are in the keyboard buffer, not yet read.
std::size_t KeysWaiting();

}  // namespace console

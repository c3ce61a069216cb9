#pragma once
// The front end a console shows itself through: the terminal front end for users, the headless
// one for tests. The console's model (screen memory, cursor, key queue) is the same for both;
// a front end only shows the model and feeds it keys. The console knows no terminal.
#include <cstdint>
#include <memory>
#include <string>

namespace console {

// What a display can show beyond text cells; the graphics layer chooses its picture from it.
struct DisplayInfo {
  int columns = 80;  // the display's size in cells
  int rows = 25;
  int cellWidthPx = 0;  // a cell's size in pixels, 0 when unknown
  int cellHeightPx = 0;
  bool kittyGraphics = false;
  bool sixel = false;
  bool utf8 = true;       // box drawing, half blocks and other glyphs can be shown
  bool sextants = false;  // the terminal draws the sextant block characters
  int colours = 16;       // 0 monochrome, 8, 16, 256 or 16777216
};

// A picture the graphics layer shows in place of the text screen.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The bytes that draw the whole picture on a display of this kind, starting from a cleared
  // display with the cursor at its top-left corner. Called whenever the display needs the picture:
  // when it is set, after a resize, after the program was suspended and resumed.
  virtual std::string Render(const DisplayInfo& display) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // True when the display shows colours (video mode 3); false for monochrome (mode 7).
  virtual bool HasColours() = 0;

  // Brings the display up to date with screen memory and the cursor. The console calls it when
  // the program waits: for a key, in KeyPressed, in Delay.
  virtual void Show() = 0;

  // Waits up to timeoutMs milliseconds (a negative value: until something arrives) for input.
  // Decoded key bytes go to PushKey, a Ctrl-Break (or a signal that ends the program the same
  // way) to RequestBreak. Returns early once a key byte or a break has arrived.
  virtual void WaitForInput(int timeoutMs) = 0;

  // Tones. StartTone replaces a sounding tone.
  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;
  // Delay: waits ms milliseconds (virtual time in the headless front end).
  virtual void Sleep(int ms) = 0;

  // What the display can show beyond cells; may ask the display, with a deadline, the first
  // time it is called.
  virtual DisplayInfo Display() = 0;
  // While a picture is set the display shows it in place of the text screen; nullptr shows the
  // text screen again. The source stays owned by the caller.
  virtual void SetPicture(PictureSource* source) = 0;

  // Gives back whatever the front end took at start (the terminal's modes and screen). Runs once,
  // at program end; must not end the program.
  virtual void GiveBack() = 0;
};

// Installs the front end that StartConsole and everything after it uses. The console owns it.
void UseBackend(std::unique_ptr<Backend> backend);
// The installed front end (nullptr before UseBackend).
Backend* ActiveBackend();

// For front ends: a key byte arrives in the keyboard buffer (an extended key is 0 and its scan
// code, pushed as two bytes).
void PushKey(std::uint8_t byte);

}  // namespace console

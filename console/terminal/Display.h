#pragma once
// The terminal's display: what the terminal shows of the console, and the bytes that bring it up
// to date. Screen memory goes through the diff writer, a picture through its encoder, and a
// terminal too small for the screen gets a notice of the size needed in their place.
#include <optional>
#include <string>

#include "console/FrontEnd.h"
#include "console/terminal/Colours.h"
#include "console/terminal/DisplayInfo.h"
#include "console/terminal/PictureRenderer.h"
#include "console/terminal/ShortScreen.h"
#include "console/terminal/WindowSize.h"
#include "console/terminal/Writer.h"

namespace console::terminal {

class Display {
 public:
  Display(ColourMode colours, bool utf8, Abilities can = {});

  bool HasColours() const { return colours_ != ColourMode::kMonochrome; }
  bool Utf8() const { return utf8_; }
  // Repeats (CSI b) in frames from now on, once the terminal showed that it repeats.
  void UseRepeat(bool on) { style_.can.repeat = on; }
  ColourMode Colours() const { return colours_; }

  // Takes the window's size afresh (nothing: the terminal does not say, and is taken as 80 x 25).
  void Resize(std::optional<WindowSize> size);

  // The terminal's contents are unknown: everything is drawn again by the next Update.
  void RedrawAll();

  // The bytes that bring the terminal up to date: the picture when one is set, else the notice
  // on a terminal too small, else the difference of the last frame shown and screen memory.
  // Empty when the terminal is up to date.
  std::string Update(const Screen& screen);

  // The bytes of the last frame, sent before the terminal is given back: Update's, and after a
  // picture or the notice, which stay on a terminal without an alternate screen, a line end, so
  // that what the shell writes next starts on a line of its own under their last text (after a
  // break, "^C" on a line of its own and a line end). A notice not shown yet is not brought in.
  std::string LastFrame(const Screen& screen, bool onBreak);

  // Sets the picture shown in place of the text screen (nullptr: the text screen again), and
  // returns the bytes that take the picture shown so far off the terminal.
  std::string SetPicture(std::optional<Picture> picture);
  // A picture is set and not yet shown: the next Update draws it, and needs Info to be learnt.
  bool PictureDue() const { return picture_.has_value() && shown_ != Shown::kPicture; }

  // The pictures are drawn and taken off with `renderer`; without one a picture shows as a
  // blank screen.
  void DrawPicturesWith(PictureRenderer renderer) { renderer_ = renderer; }

  // Keys typed on the notice are dropped.
  bool DropsKeys() const { return tooSmall_ && !picture_; }

  // What the terminal can show beyond text cells; the probe fills it in.
  DisplayInfo& Info() { return info_; }

  // A frame, the notice or a picture has reached the terminal.
  bool ShownAnything() const { return shownAnything_; }

  // The screen's text as plain lines, for a terminal given back before anything was shown on it;
  // empty once a frame, the notice or a picture has reached the terminal.
  std::string TextLeftBehind(const Screen& screen) const;

 private:
  // What the terminal shows now, as far as we know.
  enum class Shown { kUnknown, kFrame, kNotice, kPicture };

  std::string Notice();
  std::string PictureBytes();

  ColourMode colours_;
  ColourMode shownColours_ = ColourMode::kTrueColour;
  bool utf8_;
  Style style_;
  Pen pen_;
  Frame last_;                     // the frame shown, when shown_ is kFrame
  std::uint64_t lastVersion_ = 0;  // the console's version of it
  Shown shown_ = Shown::kUnknown;
  bool shownAnything_ = false;
  int columns_ = kColumns, rows_ = kRows;
  bool tooSmall_ = false;
  std::optional<Picture> picture_;
  PictureRenderer renderer_;
  DisplayInfo info_;
};

}  // namespace console::terminal

#include "console/terminal/Display.h"

#include "console/ScreenMemory.h"
#include "console/terminal/Controls.h"
#include "console/terminal/Glyphs.h"
#include "console/terminal/Notice.h"
#include "console/terminal/ShortScreen.h"

namespace console::terminal {

Display::Display(ColourMode colours, bool utf8, Abilities can) : colours_(colours), utf8_(utf8) {
  style_.colours = colours_;
  style_.utf8 = utf8_;
  style_.can = can;
  info_.erasesCharacters = can.eraseInColour && can.eraseCharacters;
  info_.erasesDisplay = can.eraseInColour && can.eraseDisplayInColour;
}

void Display::Resize(std::optional<WindowSize> size) {
  if (size) {
    columns_ = size->columns;
    rows_ = size->rows;
    if (size->widthPx > 0 && size->heightPx > 0 && info_.cellWidthPx == 0) {
      info_.cellWidthPx = size->widthPx / size->columns;
      info_.cellHeightPx = size->heightPx / size->rows;
    }
  } else {
    columns_ = kColumns;
    rows_ = kRows;
  }
  info_.columns = columns_;
  info_.rows = rows_;
  tooSmall_ = columns_ < kColumns || rows_ < kFewestRows;
  style_.originColumn = tooSmall_ ? 1 : (columns_ - kColumns) / 2 + 1;
  style_.originRow = rows_ < kRows ? 1 : (rows_ - kRows) / 2 + 1;
  style_.terminalColumns = columns_;
  style_.terminalRows = rows_;
}

void Display::RedrawAll() {
  shown_ = Shown::kUnknown;
  pen_ = Pen{};
}

std::string Display::Update(const Screen& screen) {
  if (picture_) return shown_ == Shown::kPicture ? std::string() : PictureBytes();
  if (tooSmall_) return shown_ == Shown::kNotice ? std::string() : Notice();
  style_.colours = screen.videoMode == kMonoText ? ColourMode::kMonochrome : colours_;
  const Frame& frame = *screen.frame;
  const RowSet leftOut = rows_ < kRows ? RowsToLeaveOut(frame.cells.data(), frame.cursorRow,
                                                        kRows - rows_, style_.leftOutRows)
                                       : 0;
  const bool lastKnown =
      shown_ == Shown::kFrame && style_.colours == shownColours_ && style_.leftOutRows == leftOut;
  style_.leftOutRows = leftOut;
  // A program polling the keyboard shows an unchanged screen a hundred times a second: the
  // console has compared it once, and given it the version of the frame drawn last.
  if (lastKnown && screen.version == lastVersion_) return {};
  std::string bytes = DrawFrame(lastKnown ? &last_ : nullptr, frame, pen_, style_);
  shownColours_ = style_.colours;
  last_ = frame;
  lastVersion_ = screen.version;
  shown_ = Shown::kFrame;
  shownAnything_ = true;
  return bytes;
}

std::string Display::LastFrame(const Screen& screen, bool onBreak) {
  // The notice is for a program that waits on a terminal too small: one that ends while the
  // terminal shows something else (setup leaving its picture, or the picture's own notice)
  // leaves that, not the notice.
  const bool noticeDue = !picture_ && tooSmall_ && shown_ != Shown::kNotice;
  std::string bytes = noticeDue ? std::string() : Update(screen);
  if (shownAnything_ && (noticeDue || shown_ == Shown::kPicture || shown_ == Shown::kNotice)) {
    // The "^C" a break writes on the text screen does not show here: it goes on a line of its own.
    bytes += onBreak ? "\r\n^C\r\n" : "\r\n";
  }
  return bytes;
}

std::string Display::SetPicture(std::optional<Picture> picture) {
  std::string bytes;
  if (!picture && picture_) {
    // The picture's kind may stay above the text until taken off; the text screen has a cursor
    // again.
    if (shown_ == Shown::kPicture) {
      if (renderer_.takeOff != nullptr) bytes = renderer_.takeOff(info_);
      bytes += "\x1b[?25h";
    }
    shown_ = Shown::kUnknown;  // the text screen again, drawn whole
  }
  if (!picture) {
    picture_.reset();
  } else {
    picture_ = std::move(picture);
    if (shown_ == Shown::kPicture) shown_ = Shown::kUnknown;
  }
  return bytes;
}

std::string Display::Notice() {
  std::string notice = SizeNotice(kColumns, kFewestRows, columns_, rows_, "Ctrl-C leaves.");
  shown_ = Shown::kNotice;
  shownAnything_ = true;
  pen_ = Pen{};
  return notice;
}

std::string Display::PictureBytes() {
  // A graphics screen has no text cursor; the picture clears the window itself, in its
  // background colour.
  std::string bytes = "\x1b[?25l";
  bytes += renderer_.draw != nullptr ? renderer_.draw(*picture_, info_)
                                     : std::string(kResetAttributes) + kEraseDisplay;
  shown_ = Shown::kPicture;
  shownAnything_ = true;
  pen_ = Pen{};
  return bytes;
}

std::string Display::TextLeftBehind(const Screen& screen) const {
  return shownAnything_ ? std::string() : PlainLines(screen.frame->cells.data(), utf8_);
}

}  // namespace console::terminal

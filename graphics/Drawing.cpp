// Drawing while graphics is active: the colours, the font, stroked text, and the picture the
// front end is handed after each change.
#include <algorithm>
#include <optional>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "graphics/Images.h"
#include "graphics/Picture.h"
#include "graphics/State.h"
#include "graphics/StrokeText.h"
#include "runtime/ProgramEnd.h"

namespace graphics {
namespace {

// Every drawing operation needs graphics active; otherwise the program ends here.
void RequireActive() {
  if (state::active) return;
  console::WriteText("BGI Error: Graphics not initialized (use InitGraph)");
  console::WriteLine();
  runtime::Halt(1);
}

std::uint8_t PixelIndex(int colour) {
  switch (state::mode.colours) {
    case 16:
      return static_cast<std::uint8_t>(colour & 15);
    case 4:
      return static_cast<std::uint8_t>(colour & 3);
    default:
      return colour != 0 ? 1 : 0;
  }
}

// The fonts were read when they were registered; the built-in one is read once, at its first use.
TextStyle CurrentStyle() {
  TextStyle style;
  if (state::fontNumber == kBuiltInFont) {
    // The built-in font is the small font's drawing at one unit a pixel for size 1.
    static const std::optional<FontView> builtIn = ReadFontImage(images::kSmallFont);
    style.font = &*builtIn;
    style.divisor = 1;
  } else {
    style.font = &state::fontViews[state::fontNumber];
    style.divisor = style.font->divisor;
  }
  style.size = state::textSize;
  style.direction = state::textDirection;
  return style;
}

}  // namespace

void state::PictureChanged() {
  // The front end takes the picture when it shows it.
  if (console::FrontEnd* frontEnd = console::ActiveFrontEnd())
    frontEnd->SetPicture(&CurrentPicture);
}

void SetBackColor(int colour) {
  RequireActive();
  if (colour < 0 || colour > 15 || colour == state::backColour) return;
  state::backColour = colour;
  state::PictureChanged();
}

void SetDrawColor(int colour) {
  RequireActive();
  state::drawColour = colour;
}

void SetTextFont(int font, int direction, int size) {
  RequireActive();
  if (font < 0 || font > kFontPlaces) {
    state::Fail(kInvalidFontNumber);
    return;
  }
  if (font != kBuiltInFont && state::fonts[font].empty()) {
    state::Fail(kFontNotRegistered);
    return;
  }
  state::fontNumber = font;
  state::textDirection = direction == 1 ? 1 : 0;
  state::textSize = std::clamp(size, 1, 10);
}

void DrawTextAt(int x, int y, std::string_view text) {
  RequireActive();
  const TextStyle style = CurrentStyle();
  const std::uint8_t index = PixelIndex(state::drawColour);
  DrawStrokedText(style, x, y, text, index);
  state::LogText(x, y, index, TextWidth(style, text), CapitalHeight(style), text);
  state::PictureChanged();
}

int BackColor() {
  return state::backColour;
}

int CurrentTextWidth(std::string_view text) {
  return TextWidth(CurrentStyle(), text);
}

}  // namespace graphics

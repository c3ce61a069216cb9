#include "console/terminal/pictures/Render.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/Colours.h"
#include "console/terminal/Controls.h"
#include "console/terminal/Notice.h"
#include "console/terminal/pictures/CellPicture.h"
#include "console/terminal/pictures/Fit.h"
#include "console/terminal/pictures/Kitty.h"
#include "console/terminal/pictures/Sixel.h"

namespace console::terminal::pictures {
namespace {

// The window outside the picture shows the picture's background, as the whole screen would.
// Every cell is painted unless the terminal is known to erase its display in the background: a
// terminal that keeps its own background on "erase display" (xterm.js pushes the screen into its
// history there, as the code editors have it) shows the background all the same. Erasing a
// row's characters paints it in a few bytes where the terminal can.
std::string ClearInBackground(const Picture& picture, const DisplayInfo& display) {
  std::string out = kResetAttributes;
  if (display.colours != ColourMode::kMonochrome)
    out += kCsi + ColourParameter(picture.colours[0], true, display.colours) + "m";
  out += std::string(kEraseDisplay) + kCursorHome;
  if (display.erasesDisplay) return out;
  const int columns = std::max(display.columns, 0);
  const std::string row = display.erasesCharacters
                              ? kCsi + std::to_string(columns) + "X"
                              : std::string(static_cast<std::size_t>(columns), ' ') + "\r";
  for (int r = 1; r <= display.rows; ++r) {
    out += row;
    if (r < display.rows) out += '\n';
  }
  return out + kCursorHome;
}

}  // namespace

namespace {

// What a render decides once: the drawn part of the image, whether it is shown in pixels and,
// where not, the kind of cell picture.
struct Plan {
  Crop drawn;
  bool pixels = false;
  CellKind kind = CellKind::kText;
};

// Whether the window holds the shown part at a whole scale, once at least: a picture reduced
// below that runs its one-pixel strokes together.
bool FitsWhole(const Crop& drawn, const DisplayInfo& display) {
  const Size shown = ShownPart(drawn);
  const Size window = WindowPixels(display, !display.kittyGraphics);  // sixel keeps the last row
  return shown.width <= window.width && shown.height <= window.height;
}

// Pixels where the display has them and the picture fits at a whole scale (or has no text that
// must stay readable); else cells: blocks where they keep the texts readable, else the texts.
Plan PlanFor(const Picture& picture, const DisplayInfo& display) {
  Plan plan;
  plan.drawn = DrawnPart(picture.Image());
  plan.pixels = (display.kittyGraphics || display.sixel) &&
                (picture.texts.empty() || FitsWhole(plan.drawn, display));
  if (!plan.pixels) {
    DisplayInfo cells = display;
    cells.kittyGraphics = cells.sixel = false;
    plan.kind = ChooseCellKind(picture.Image(), picture.texts, cells, &plan.drawn);
  }
  return plan;
}

// Where the picture is shown in pixels or in blocks it fits; the texts need their rows and
// columns.
Size NeededCellsFor(const Picture& picture, const Plan& plan) {
  if (picture.texts.empty() || plan.pixels || plan.kind != CellKind::kText) return {1, 1};
  const TextPlace extent = TextsExtent(picture.texts);
  return {extent.column, extent.row};
}

}  // namespace

Size NeededCells(const Picture& picture, const DisplayInfo& display) {
  return NeededCellsFor(picture, PlanFor(picture, display));
}

// The drawn part is searched once, and the kind chosen once, for the whole render.
std::string RenderPicture(const Picture& picture, const DisplayInfo& display) {
  const Plan plan = PlanFor(picture, display);
  const Size needed = NeededCellsFor(picture, plan);
  // A kitty image shown before (in a larger window) stays above the text until deleted.
  const std::string taken(display.kittyGraphics && !plan.pixels ? kKittyDeleteAll
                                                                : std::string_view());
  if (display.columns < needed.width || display.rows < needed.height) {
    return taken +
           SizeNotice(needed.width, needed.height, display.columns, display.rows, "Esc leaves.");
  }
  const IndexedImage image = picture.Image();
  std::string out = taken + ClearInBackground(picture, display);
  if (plan.pixels && display.kittyGraphics) {
    if (auto kitty = EncodeKitty(image, picture.colours, display, &plan.drawn)) return out + *kitty;
    // The pixels could not be encoded: the picture as the terminal shows it without kitty's
    // graphics (any image from before deleted), rather than an image that shows nothing.
    DisplayInfo without = display;
    without.kittyGraphics = false;
    return std::string(kKittyDeleteAll) + RenderPicture(picture, without);
  }
  if (plan.pixels) return out + EncodeSixelPicture(image, picture.colours, display, &plan.drawn);
  return out +
         EncodeCellPicture(image, picture.colours, picture.texts, display, &plan.drawn, &plan.kind);
}

std::string TakePictureOff(const DisplayInfo& display) {
  return display.kittyGraphics ? std::string(kKittyDeleteAll) : std::string();
}

}  // namespace console::terminal::pictures

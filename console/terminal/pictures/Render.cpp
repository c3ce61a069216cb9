#include "console/terminal/pictures/Render.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/terminal/Colours.h"
#include "console/terminal/Notice.h"
#include "console/terminal/pictures/CellPicture.h"
#include "console/terminal/pictures/Fit.h"
#include "console/terminal/pictures/Kitty.h"
#include "console/terminal/pictures/Sixel.h"

namespace console::terminal::pictures {
namespace {

// The window outside the picture shows the picture's background, as the whole screen would.
// Every cell is painted: a terminal that keeps its own background on "erase display" (xterm.js
// pushes the screen into its history there, as the code editors have it) shows the background
// all the same. Erasing a row's characters paints it in a few bytes where the terminal can.
std::string ClearInBackground(const Picture& picture, const DisplayInfo& display) {
  std::string out = "\x1b[0m";
  if (display.colours != ColourMode::kMonochrome)
    out += "\x1b[" + ColourParameter(picture.colours[0], true, display.colours) + "m";
  out += "\x1b[2J\x1b[H";
  const int columns = std::max(display.columns, 0);
  const std::string row = display.erasesCharacters
                              ? "\x1b[" + std::to_string(columns) + "X"
                              : std::string(static_cast<std::size_t>(columns), ' ') + "\r";
  for (int r = 1; r <= display.rows; ++r) {
    out += row;
    if (r < display.rows) out += '\n';
  }
  return out + "\x1b[H";
}

}  // namespace

namespace {

// What a render decides once: the drawn part of the image and, on a display without pixels, the
// kind of cell picture.
struct Plan {
  Crop drawn;
  CellKind kind = CellKind::kText;
};

Plan PlanFor(const Picture& picture, const DisplayInfo& display) {
  Plan plan;
  plan.drawn = DrawnPart(picture.Image());
  if (!display.kittyGraphics && !display.sixel) {
    plan.kind = ChooseCellKind(picture.Image(), picture.texts, display, &plan.drawn);
  }
  return plan;
}

Size NeededCellsFor(const Picture& picture, const DisplayInfo& display, const Plan& plan) {
  if (picture.texts.empty()) return {1, 1};  // nothing that must stay readable
  if (!display.kittyGraphics && !display.sixel) {
    if (plan.kind != CellKind::kText) return {1, 1};  // blocks are chosen only where they fit
    const TextPlace extent = TextsExtent(picture.texts);
    return {extent.column, extent.row};
  }
  // Pixels: the shown part may be reduced as long as its smallest capitals keep
  // kLegibleCapitals pixels.
  int capitals = 0;
  for (const PictureText& t : picture.texts)
    if (capitals == 0 || t.capitalHeight < capitals) capitals = t.capitalHeight;
  const Size shown = ShownPart(plan.drawn);
  const long numerator = capitals > kLegibleCapitals ? kLegibleCapitals : 1;
  const long denominator = capitals > kLegibleCapitals ? capitals : 1;
  const long width = (shown.width * numerator + denominator - 1) / denominator;
  const long height = (shown.height * numerator + denominator - 1) / denominator;
  const int cw = CellWidthPx(display), ch = CellHeightPx(display);
  const int keptRow = display.kittyGraphics ? 0 : 1;  // a sixel image stays above the last row
  return {static_cast<int>((width + cw - 1) / cw),
          static_cast<int>((height + ch - 1) / ch) + keptRow};
}

}  // namespace

Size NeededCells(const Picture& picture, const DisplayInfo& display) {
  return NeededCellsFor(picture, display, PlanFor(picture, display));
}

// The drawn part is searched once, and the kind chosen once, for the whole render.
std::string RenderPicture(const Picture& picture, const DisplayInfo& display) {
  const Plan plan = PlanFor(picture, display);
  const Size needed = NeededCellsFor(picture, display, plan);
  if (display.columns < needed.width || display.rows < needed.height) {
    return SizeNotice(needed.width, needed.height, display.columns, display.rows, "Esc leaves.");
  }
  const IndexedImage image = picture.Image();
  std::string out = ClearInBackground(picture, display);
  if (display.kittyGraphics) return out + EncodeKitty(image, picture.colours, display, &plan.drawn);
  if (display.sixel) {
    return out + EncodeSixelPicture(image, picture.colours, display, &plan.drawn);
  }
  return out +
         EncodeCellPicture(image, picture.colours, picture.texts, display, &plan.drawn, &plan.kind);
}

std::string TakePictureOff(const DisplayInfo& display) {
  return display.kittyGraphics ? std::string(kKittyDeleteAll) : std::string();
}

}  // namespace console::terminal::pictures

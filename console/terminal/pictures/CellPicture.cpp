#include "console/terminal/pictures/CellPicture.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "console/CodePage437.h"
#include "console/terminal/Controls.h"
#include "console/terminal/Pen.h"

namespace console::terminal::pictures {
namespace {

// The picture's colours go out as the text screen's attributes, with the writer's pen: an
// eight-colour terminal shows the bright half in bold, a monochrome one shows plain text. A
// background has only the dark half of the colours.
void UseColours(std::string& out, Pen& pen, int fg, int bg, ColourMode colours) {
  const bool mono = colours == ColourMode::kMonochrome;
  const auto attr = static_cast<std::uint8_t>(mono ? 0x07 : (fg & 15) | ((bg & 7) << 4));
  UseAttribute(out, pen, attr, colours);
}

void Utf8(std::string& out, char32_t c) {
  char bytes[4];
  int length = 0;
  AppendUtf8(c, bytes, length);
  out.append(bytes, static_cast<std::size_t>(length));
}

// The block character for the lit sub-cells of a 1 x 2 or 2 x 3 cell (bit 0 top left, then
// left to right, top to bottom).
char32_t BlockChar(int bits, bool sextant) {
  if (!sextant) {
    constexpr char32_t kHalves[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
    return kHalves[bits & 3];
  }
  if (bits == 0) return U' ';
  if (bits == 21) return U'\u258C';  // left half
  if (bits == 42) return U'\u2590';  // right half
  if (bits == 63) return U'\u2588';  // full block
  return static_cast<char32_t>(0x1FB00 + bits - 1 - (bits > 21 ? 1 : 0) - (bits > 42 ? 1 : 0));
}

void Position(std::string& out, int row, int column) {
  out += kCsi + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The reduced picture's pixel: the ink of its n x n block of the drawn part.
std::uint8_t ReducedPixel(const IndexedImage& image, const Crop& crop, int n, int i, int j) {
  return InkOf(image, crop.left + i * n, std::min(crop.left + (i + 1) * n, crop.left + crop.width),
               crop.top + j * n, std::min(crop.top + (j + 1) * n, crop.top + crop.height));
}

std::string Blocks(const IndexedImage& image, const Palette& colours, const DisplayInfo& display,
                   bool sextant, const Crop& crop) {
  int px = sextant ? 2 : 1, py = sextant ? 3 : 2;
  int n = crop.width > 0 ? Reduction(crop, display, px, py) : 1;
  int reducedW = crop.width > 0 ? (crop.width + n - 1) / n : 0;
  int reducedH = crop.height > 0 ? (crop.height + n - 1) / n : 0;
  const bool mono = display.colours == ColourMode::kMonochrome;
  const int background = colours[0];
  std::string out = kResetAttributes;
  Pen pen;
  for (int row = 0; row < display.rows; ++row) {
    Position(out, row + 1, 1);
    for (int column = 0; column < display.columns; ++column) {
      int sub[6];
      int cells = px * py;
      for (int k = 0; k < cells; ++k) {
        int i = column * px + k % px, j = row * py + k / px;
        sub[k] = i < reducedW && j < reducedH ? ReducedPixel(image, crop, n, i, j) : 0;
      }
      int fg = 15, bg = 0, bits = 0;
      const int all = (1 << cells) - 1;
      if (mono) {
        for (int k = 0; k < cells; ++k)
          if (sub[k] != 0) bits |= 1 << k;
      } else {
        // The two colours most sub-cells have; the background stays the background.
        int count[16] = {};
        for (int k = 0; k < cells; ++k) ++count[colours[sub[k]]];
        bg = background;
        if (count[bg] == 0) {
          bg = 0;
          for (int c = 1; c < 16; ++c)
            if (count[c] > count[bg]) bg = c;
        }
        fg = bg;
        for (int c = 0; c < 16; ++c)
          if (c != bg && count[c] > 0 && (fg == bg || count[c] > count[fg])) fg = c;
        for (int k = 0; k < cells; ++k)
          if (colours[sub[k]] == fg && fg != bg) bits |= 1 << k;
        // A bright background cannot be set: such a cell is drawn the other way round, as the
        // complement of its block in the foreground.
        if (bg >= 8) {
          if (fg == bg) {
            bits = all;
            bg = 0;
          } else if (fg < 8) {
            std::swap(fg, bg);
            bits ^= all;
          } else {
            bg &= 7;
          }
        }
      }
      UseColours(out, pen, fg, bg, display.colours);
      Utf8(out, BlockChar(bits, sextant));
    }
  }
  out += kResetAttributes;
  return out;
}

std::string Texts(const Palette& colours, const std::vector<PictureText>& texts,
                  const DisplayInfo& display) {
  // The window is already in the background: only the texts are drawn.
  const int background = colours[0];
  std::string out = kResetAttributes;
  Pen pen;
  const std::vector<TextPlace> places = PlaceTexts(texts);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const PictureText& t = texts[k];
    const int row = places[k].row, column = places[k].column;
    if (row > display.rows || column > display.columns) continue;
    Position(out, row, column);
    UseColours(out, pen, colours[t.colour & 15], background, display.colours);
    std::string shown =
        t.text.substr(0, static_cast<std::size_t>(std::max(display.columns - column + 1, 0)));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    out += shown;
  }
  out += kResetAttributes;
  return out;
}

}  // namespace

std::vector<TextPlace> PlaceTexts(const std::vector<PictureText>& texts) {
  std::vector<TextPlace> places;
  if (texts.empty()) return places;
  // One row for each text line: the rows stand as far apart as the closest two lines do; the
  // columns as wide as the narrowest characters.
  std::set<int> tops;
  int left = INT_MAX, perColumn = INT_MAX;
  for (const PictureText& t : texts) {
    tops.insert(t.y);
    left = std::min(left, t.x);
    if (!t.text.empty())
      perColumn = std::min(perColumn, std::max(1, t.width / static_cast<int>(t.text.size())));
  }
  if (perColumn == INT_MAX) perColumn = 1;
  int perRow = INT_MAX;
  for (auto it = tops.begin(); std::next(it) != tops.end(); ++it)
    perRow = std::min(perRow, *std::next(it) - *it);
  if (perRow == INT_MAX) perRow = 1;
  const int top = *tops.begin();
  for (const PictureText& t : texts)
    places.push_back(
        {(t.y - top + perRow / 2) / perRow + 1, (t.x - left + perColumn / 2) / perColumn + 1});
  return places;
}

TextPlace TextsExtent(const std::vector<PictureText>& texts) {
  const std::vector<TextPlace> places = PlaceTexts(texts);
  TextPlace extent{1, 1};
  for (std::size_t k = 0; k < texts.size(); ++k) {
    extent.row = std::max(extent.row, places[k].row);
    extent.column =
        std::max(extent.column, places[k].column + static_cast<int>(texts[k].text.size()) - 1);
  }
  return extent;
}

int Reduction(const Crop& crop, const DisplayInfo& display, int perCellX, int perCellY) {
  long width = static_cast<long>(display.columns) * perCellX;
  long height = static_cast<long>(display.rows) * perCellY;
  if (width <= 0 || height <= 0) return 0;
  for (int n = 1;; ++n) {
    if ((crop.width + n - 1) / n <= width && (crop.height + n - 1) / n <= height) return n;
    if (n > crop.width && n > crop.height) return 0;
  }
}

CellKind ChooseCellKind(const IndexedImage& image, const std::vector<PictureText>& texts,
                        const DisplayInfo& display, const Crop* drawn) {
  if (!display.utf8) return CellKind::kText;
  bool sextant = display.sextants;
  const Crop crop = drawn != nullptr ? *drawn : DrawnPart(image);
  CellKind blocks = sextant ? CellKind::kSextants : CellKind::kHalfBlocks;
  if (crop.width == 0) return blocks;
  int n = Reduction(crop, display, sextant ? 2 : 1, sextant ? 3 : 2);
  if (n == 0) return CellKind::kText;
  for (const PictureText& t : texts)
    if (t.capitalHeight < kLegibleCapitals * n) return CellKind::kText;
  return blocks;
}

std::string EncodeCellPicture(const IndexedImage& image, const Palette& colours,
                              const std::vector<PictureText>& texts, const DisplayInfo& display,
                              const Crop* drawn, const CellKind* kind) {
  const Crop crop = drawn != nullptr ? *drawn : DrawnPart(image);
  switch (kind != nullptr ? *kind : ChooseCellKind(image, texts, display, &crop)) {
    case CellKind::kHalfBlocks:
      return Blocks(image, colours, display, false, crop);
    case CellKind::kSextants:
      return Blocks(image, colours, display, true, crop);
    case CellKind::kText:
      break;
  }
  return Texts(colours, texts, display);
}

}  // namespace console::terminal::pictures

#include "console/terminal/pictures/CellPicture.h"

#include <algorithm>
#include <climits>
#include <set>

#include "console/terminal/Colours.h"

namespace console::terminal::pictures {
namespace {

// The terminal's colour numbers run red, green, blue where ours run blue, green, red.
constexpr int kTerminalOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kDefault = -1;

// The SGR parameters that select colour number c (kDefault: the terminal's own) as foreground
// or background on a display of this many colours.
std::string ColourParameter(int c, bool background, int colours) {
  if (c == kDefault) return background ? "49" : "39";
  if (colours >= 16777216) {
    return std::string(background ? "48;2;" : "38;2;") + std::to_string(RedOf(c)) + ";" +
           std::to_string(GreenOf(c)) + ";" + std::to_string(BlueOf(c));
  }
  // The fixed indices of the 256-colour cube, as the text screen uses: no theme changes them.
  if (colours >= 256) {
    return std::string(background ? "48;5;" : "38;5;") +
           std::to_string(kPcIndex256[static_cast<std::size_t>(c & 15)]);
  }
  int t = kTerminalOrder[c & 7] + (c & 8);
  if (colours >= 16 && t >= 8) return std::to_string((background ? 100 : 90) + t - 8);
  return std::to_string((background ? 40 : 30) + (t & 7));
}

// Writes colour changes only.
class Pen {
 public:
  Pen(std::string& out, int colours) : out_(out), colours_(colours) {}
  void Use(int fg, int bg) {
    if (colours_ == 0) return;
    if (fg == fg_ && bg == bg_) return;
    out_ += "\x1b[" + ColourParameter(fg, false, colours_) + ";" +
            ColourParameter(bg, true, colours_) + "m";
    fg_ = fg;
    bg_ = bg;
  }

 private:
  std::string& out_;
  int colours_;
  int fg_ = INT_MIN, bg_ = INT_MIN;
};

void Utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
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
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The reduced picture's pixel: the colour most pixels of its n x n block have, the background
// only where the whole block is background, so that one-pixel strokes survive.
std::uint8_t ReducedPixel(const IndexedImage& image, const Crop& crop, int n, int i, int j) {
  int count[16] = {};
  for (int y = crop.top + j * n; y < std::min(crop.top + (j + 1) * n, crop.top + crop.height); ++y)
    for (int x = crop.left + i * n; x < std::min(crop.left + (i + 1) * n, crop.left + crop.width);
         ++x)
      ++count[image.At(x, y) & 15];
  int best = 0;
  for (int k = 1; k < 16; ++k)
    if (count[k] > 0 && (best == 0 || count[k] > count[best])) best = k;
  return static_cast<std::uint8_t>(best);
}

std::string Blocks(const IndexedImage& image, const Palette& colours, const DisplayInfo& display,
                   bool sextant) {
  int px = sextant ? 2 : 1, py = sextant ? 3 : 2;
  Crop crop = DrawnPart(image);
  int n = crop.width > 0 ? Reduction(crop, display, px, py) : 1;
  int reducedW = crop.width > 0 ? (crop.width + n - 1) / n : 0;
  int reducedH = crop.height > 0 ? (crop.height + n - 1) / n : 0;
  int mono = display.colours == 0;
  int background = mono ? kDefault : colours[0];
  std::string out = "\x1b[0m";
  Pen pen(out, display.colours);
  for (int row = 0; row < display.rows; ++row) {
    Position(out, row + 1, 1);
    for (int column = 0; column < display.columns; ++column) {
      int sub[6];
      int cells = px * py;
      for (int k = 0; k < cells; ++k) {
        int i = column * px + k % px, j = row * py + k / px;
        sub[k] = i < reducedW && j < reducedH ? ReducedPixel(image, crop, n, i, j) : 0;
      }
      int fg, bg, bits = 0;
      if (mono) {
        for (int k = 0; k < cells; ++k)
          if (sub[k] != 0) bits |= 1 << k;
        fg = bg = kDefault;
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
      }
      pen.Use(fg, bg);
      Utf8(out, BlockChar(bits, sextant));
    }
  }
  out += "\x1b[0m";
  return out;
}

std::string Texts(const Palette& colours, const std::vector<PictureText>& texts,
                  const DisplayInfo& display) {
  bool mono = display.colours == 0;
  int background = mono ? kDefault : colours[0];
  std::string out = "\x1b[0m";
  Pen pen(out, display.colours);
  pen.Use(kDefault, background);
  for (int row = 1; row <= display.rows; ++row) {
    Position(out, row, 1);
    out.append(static_cast<std::size_t>(std::max(display.columns, 0)), ' ');
  }
  if (!texts.empty()) {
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
    int top = *tops.begin();
    for (const PictureText& t : texts) {
      int row = (t.y - top + perRow / 2) / perRow + 1;
      int column = (t.x - left + perColumn / 2) / perColumn + 1;
      if (row > display.rows || column > display.columns) continue;
      Position(out, row, column);
      pen.Use(mono ? kDefault : colours[t.colour & 15], background);
      std::string shown =
          t.text.substr(0, static_cast<std::size_t>(std::max(display.columns - column + 1, 0)));
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
      out += shown;
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace

Crop DrawnPart(const IndexedImage& image) {
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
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
                        const DisplayInfo& display) {
  if (!display.utf8) return CellKind::kText;
  bool sextant = display.sextants;
  Crop crop = DrawnPart(image);
  CellKind blocks = sextant ? CellKind::kSextants : CellKind::kHalfBlocks;
  if (crop.width == 0) return blocks;
  int n = Reduction(crop, display, sextant ? 2 : 1, sextant ? 3 : 2);
  if (n == 0) return CellKind::kText;
  for (const PictureText& t : texts)
    if (t.capitalHeight < kLegibleCapitals * n) return CellKind::kText;
  return blocks;
}

std::string EncodeCellPicture(const IndexedImage& image, const Palette& colours,
                              const std::vector<PictureText>& texts, const DisplayInfo& display) {
  switch (ChooseCellKind(image, texts, display)) {
    case CellKind::kHalfBlocks:
      return Blocks(image, colours, display, false);
    case CellKind::kSextants:
      return Blocks(image, colours, display, true);
    case CellKind::kText:
      break;
  }
  return Texts(colours, texts, display);
}

}  // namespace console::terminal::pictures

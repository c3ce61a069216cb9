#pragma once
// The picture for terminals without pixel graphics: the drawn part of the framebuffer, reduced
// by the smallest whole number that makes it fit the window, drawn with half-block or sextant
// characters in the picture's colours; where the reduced picture would make the drawn text too
// small to read, each drawn text as terminal text at its place and in its colour instead.
#include <string>
#include <vector>

#include "console/Picture.h"
#include "console/terminal/DisplayInfo.h"
#include "console/terminal/pictures/Fit.h"

namespace console::terminal::pictures {

// Reduced capitals shorter than this many sub-cell pixels cannot be read.
inline constexpr int kLegibleCapitals = 7;

// The whole-number reduction of the drawn part for a cell grid of `perCellX` x `perCellY`
// sub-cell pixels; 0 when it does not fit at any reduction.
int Reduction(const Crop& crop, const DisplayInfo& display, int perCellX, int perCellY);

// How the cell picture shows: as blocks (half blocks or sextants) or as text.
enum class CellKind { kHalfBlocks, kSextants, kText };
// `drawn`, when given, is the image's drawn part, already found.
CellKind ChooseCellKind(const IndexedImage& image, const std::vector<PictureText>& texts,
                        const DisplayInfo& display, const Crop* drawn = nullptr);

// Where each text goes when the texts are shown as terminal text (1-based row and column), and
// the last row and column they take: the size a display needs to show them whole.
struct TextPlace {
  int row, column;
};
std::vector<TextPlace> PlaceTexts(const std::vector<PictureText>& texts);
TextPlace TextsExtent(const std::vector<PictureText>& texts);

// `drawn` and `kind`, when given, are the image's drawn part and the kind, already decided.
std::string EncodeCellPicture(const IndexedImage& image, const Palette& colours,
                              const std::vector<PictureText>& texts, const DisplayInfo& display,
                              const Crop* drawn = nullptr, const CellKind* kind = nullptr);

}  // namespace console::terminal::pictures

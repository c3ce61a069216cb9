/*
 * Validates driver and font images and returns views whose names, tables and strokes point into
 * the caller's bytes, which must therefore outlive them. Both readers pass through CheckedImage
 * for the header and checksum, then test their own body. FontView's lookups depend on those tests
 * and do not bound their reads of the stroke data again.
 */
#include "graphics/ImageReader.h"

#include <algorithm>

#include "graphics/ImageFormat.h"

namespace graphics {
namespace {

namespace fmt = format;

// The image cut to its declared length when the common header is sound.
std::optional<std::span<const std::uint8_t>> CheckedImage(
    std::span<const std::uint8_t> image, const std::array<std::uint8_t, 4>& magic) {
  // This comes first because the tests below read header fields without a bound of their own.
  if (image.size() < fmt::kHeaderSize) return std::nullopt;
  if (!std::equal(magic.begin(), magic.end(), image.begin())) return std::nullopt;
  if (fmt::Get16(image, 4) != fmt::kImageVersion) return std::nullopt;
  std::uint32_t length = fmt::Get32(image, 8);
  if (length < fmt::kHeaderSize || length > image.size()) return std::nullopt;
  // Bytes beyond the declared length are dropped before the checksum, so a longer buffer is
  // accepted and later size tests see the image alone.
  image = image.first(length);
  if (fmt::Crc32(image.subspan(fmt::kCheckedFrom)) != fmt::Get32(image, 12)) return std::nullopt;
  return image;
}

}  // namespace

int FontView::Advance(std::uint8_t c) const {
  if (c < first || c >= first + count) return 0;
  // With first 32, character 65 has entry 33, and its advance is byte 33 * 4 + 2 = 134 of the
  // table.
  return table[static_cast<std::size_t>(c - first) * fmt::kCharEntrySize + 2];
}

std::span<const std::uint8_t> FontView::StrokesOf(std::uint8_t c) const {
  if (c < first || c >= first + count) return {};
  std::size_t at = fmt::Get16(table, static_cast<std::size_t>(c - first) * fmt::kCharEntrySize);
  // The scan needs no limit because ReadFontImage has already followed every character to an end
  // command.
  std::size_t end = at;
  while (strokes[end] != fmt::kEndOfChar) end += fmt::kStrokeSize;
  return strokes.subspan(at, end - at);
}

std::optional<DriverView> ReadDriverImage(std::span<const std::uint8_t> raw) {
  auto image = CheckedImage(raw, fmt::kDriverMagic);
  if (!image || image->size() < fmt::kDriverModesAt) return std::nullopt;
  int n = (*image)[24];
  if (n < 1 || n > fmt::kMaxModes) return std::nullopt;
  // Three modes, for example, need at least 28 + 3 * 8 = 52 bytes.
  if (image->size() < fmt::kDriverModesAt + n * fmt::kModeEntrySize) return std::nullopt;
  DriverView view;
  view.name = fmt::ImageName(*image);
  for (int k = 0; k < n; ++k) {
    std::size_t at = fmt::kDriverModesAt + k * fmt::kModeEntrySize;
    DriverMode m{(*image)[at], (*image)[at + 1], fmt::Get16(*image, at + 2),
                 fmt::Get16(*image, at + 4), fmt::Get16(*image, at + 6)};
    bool colours = m.colours == 2 || m.colours == 4 || m.colours == 16;
    // These limits equal kMaxWidth and kMaxHeight, so ResetFramebuffer never has to cut an
    // accepted mode.
    if (m.width < 1 || m.width > 720 || m.height < 1 || m.height > 480 || !colours)
      return std::nullopt;
    view.modes.push_back(m);
  }
  return view;
}

std::optional<FontView> ReadFontImage(std::span<const std::uint8_t> raw) {
  auto image = CheckedImage(raw, fmt::kFontMagic);
  if (!image || image->size() < fmt::kFontCharsAt) return std::nullopt;
  FontView f;
  f.name = fmt::ImageName(*image);
  f.first = (*image)[24];
  f.count = (*image)[25];
  f.ascent = (*image)[26];
  f.descent = (*image)[27];
  f.divisor = (*image)[28];
  std::size_t strokeBytes = fmt::Get16(*image, 30);
  std::size_t tableBytes = static_cast<std::size_t>(f.count) * fmt::kCharEntrySize;
  // A sum of 256 is allowed, as the last character code is then 255.
  if (f.count < 1 || f.first + f.count > 256 || f.divisor < 1) return std::nullopt;
  if (strokeBytes % fmt::kStrokeSize != 0) return std::nullopt;
  if (image->size() != fmt::kFontCharsAt + tableBytes + strokeBytes) return std::nullopt;
  f.table = image->subspan(fmt::kFontCharsAt, tableBytes);
  f.strokes = image->subspan(fmt::kFontCharsAt + tableBytes, strokeBytes);
  // Every character starts on a command and its commands end inside the stroke data.
  for (int k = 0; k < f.count; ++k) {
    std::size_t at = fmt::Get16(f.table, static_cast<std::size_t>(k) * fmt::kCharEntrySize);
    // Starting on a multiple of three and stepping by three keeps the reads on op bytes; as
    // strokeBytes is also a multiple of three, both coordinates of a command lie inside too.
    if (at % fmt::kStrokeSize != 0) return std::nullopt;
    for (;; at += fmt::kStrokeSize) {
      if (at >= strokeBytes) return std::nullopt;
      std::uint8_t op = f.strokes[at];
      if (op == fmt::kEndOfChar) break;
      if (op != fmt::kMove && op != fmt::kDraw) return std::nullopt;
    }
  }
  return f;
}

}  // namespace graphics

// The driver and font registry: images registered from memory, each in its place.
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "graphics/State.h"

namespace graphics {
namespace {

// The stroked fonts whose numbers are kept for their names.
struct KeptFont {
  std::string_view name;
  int number;
};
constexpr KeptFont kKeptFonts[] = {{"TRIPLEX", kTriplexFont},
                                   {"SMALL", kSmallFont},
                                   {"SANSSERF", kSansSerifFont},
                                   {"GOTHIC", kGothicFont}};
constexpr int kFirstFreeFont = 5;

}  // namespace

void MakeGraphicsReady() {
  // A run that ended in graphics mode left nothing to give back: its arena has gone with it.
  state::active = false;
  state::workBuffer = nullptr;
  state::textLogUsed = 0;
  std::fill(std::begin(state::drivers), std::end(state::drivers), std::span<const std::uint8_t>{});
  std::fill(std::begin(state::fonts), std::end(state::fonts), std::span<const std::uint8_t>{});
  std::fill(std::begin(state::driverViews), std::end(state::driverViews), DriverView{});
  std::fill(std::begin(state::fontViews), std::end(state::fontViews), FontView{});
  state::driverCount = 0;
  state::errorCode = kOk;
}

std::int16_t RegisterDriverImage(std::span<const std::uint8_t> image) {
  if (state::active) return state::Fail(kGraphicsError);
  std::optional<DriverView> driver = ReadDriverImage(image);
  if (!driver) return state::Fail(kInvalidDriver);
  // A driver of a name already registered takes its place again.
  for (int k = 0; k < state::driverCount; ++k) {
    if (state::driverViews[k].name == driver->name) {
      state::drivers[k] = image;
      state::driverViews[k] = std::move(*driver);
      state::errorCode = kOk;
      return static_cast<std::int16_t>(k);
    }
  }
  if (state::driverCount == state::kDriverPlaces) return state::Fail(kGraphicsError);
  state::drivers[state::driverCount] = image;
  state::driverViews[state::driverCount] = std::move(*driver);
  state::errorCode = kOk;
  return static_cast<std::int16_t>(state::driverCount++);
}

std::int16_t RegisterFontImage(std::span<const std::uint8_t> image) {
  std::optional<FontView> font = ReadFontImage(image);
  if (!font) return state::Fail(kInvalidFont);
  int place = 0;
  for (const KeptFont& kept : kKeptFonts)
    if (kept.name == font->name) place = kept.number;
  if (place == 0) {
    // Another font: its own place again, else the first free one of 5 to 10.
    for (int k = kFirstFreeFont; k <= kFontPlaces && place == 0; ++k)
      if (!state::fonts[k].empty() && state::fontViews[k].name == font->name) place = k;
    for (int k = kFirstFreeFont; k <= kFontPlaces && place == 0; ++k)
      if (state::fonts[k].empty()) place = k;
    if (place == 0) return state::Fail(kGraphicsError);
  }
  state::fonts[place] = image;
  state::fontViews[place] = *font;
  state::errorCode = kOk;
  return static_cast<std::int16_t>(place);
}

}  // namespace graphics

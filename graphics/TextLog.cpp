// The text log: each text drawn since graphics started, kept in the work buffer as records of a
// text's x, y (2 bytes each), colour index, width (2), capital height, direction, length, then
// its characters.
#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/State.h"

namespace graphics {
namespace {

constexpr std::size_t kRecordHead = 10;

void Put16(std::uint8_t* p, int v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

int Get16(const std::uint8_t* p) {
  return static_cast<int>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
}

}  // namespace

void state::LogText(int x, int y, std::uint8_t index, int width, int capitals,
                    std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  if (workBuffer == nullptr || textLogUsed + kRecordHead + length > kWorkBufferSize) return;
  std::uint8_t* r = workBuffer + textLogUsed;
  Put16(r, x);
  Put16(r + 2, y);
  r[4] = index;
  Put16(r + 5, width);
  r[7] = static_cast<std::uint8_t>(std::clamp(capitals, 0, 255));
  r[8] = static_cast<std::uint8_t>(textDirection);
  r[9] = static_cast<std::uint8_t>(length);
  std::memcpy(r + kRecordHead, text.data(), length);
  textLogUsed += kRecordHead + length;
}

std::vector<DrawnText> DrawnTexts() {
  std::vector<DrawnText> texts;
  if (state::workBuffer == nullptr) return texts;
  for (std::size_t at = 0; at < state::textLogUsed;) {
    const std::uint8_t* r = state::workBuffer + at;
    texts.push_back({Get16(r), Get16(r + 2), r[4], Get16(r + 5), r[7], r[8],
                     std::string(reinterpret_cast<const char*>(r + kRecordHead), r[9])});
    at += kRecordHead + r[9];
  }
  return texts;
}

}  // namespace graphics

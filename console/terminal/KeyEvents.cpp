/*
 * Builds the decoder's key events from single bytes, scan codes, named keys and characters.
 * CharacterKey hands ASCII to AsciiKey, which singles out the break and the remapped bytes; the
 * Alt lookup uses a table computed at compile time from kAltKeys.
 */
#include "console/terminal/KeyEvents.h"

#include <array>

#include "console/CodePage437.h"
#include "console/Keys.h"

namespace console::terminal::decoding {
namespace {

// A byte's Alt scan code, from the table; 0 where the PC has none.
constexpr std::array<std::uint8_t, 128> kAltScanOf = [] {
  std::array<std::uint8_t, 128> table{};
  for (const AltKey& row : kAltKeys) table[static_cast<std::uint8_t>(row.character)] = row.scan;
  return table;
}();

}  // namespace

std::optional<std::uint8_t> AltScanCode(std::uint8_t ch) {
  // The range check comes first, as bytes from 128 up would index past the table.
  if (ch >= kAltScanOf.size() || kAltScanOf[ch] == 0) return std::nullopt;
  return kAltScanOf[ch];
}

KeyEvent Key(std::uint8_t b) {
  return {KeyEvent::kKey, std::string(1, static_cast<char>(b)), {}};
}
KeyEvent Extended(std::uint8_t scan) {
  // Built from a list of two chars, because a C string would end at the leading NUL.
  return {KeyEvent::kKey, std::string{'\0', static_cast<char>(scan)}, {}};
}

bool HasAlt(int modifiers) {
  return (modifiers & (kAltBit | kMetaBit)) != 0;
}

KeyEvent NamedKey(Named key, int modifiers) {
  const ScanCodes& s = ScanCodesOf(key);
  // The order decides combinations: modifiers 6 (Alt 2 and Ctrl 4) give the Alt code.
  if (HasAlt(modifiers)) return Extended(s.alt);
  if (modifiers & kCtrlBit) return Extended(s.ctrl);
  if (modifiers & kShiftBit) return Extended(s.shift);
  return Extended(s.plain);
}

KeyEvent AsciiKey(std::uint8_t b) {
  if (b == keys::kCtrlC) return {KeyEvent::kBreak, {}, {}};
  if (b == 0) return Extended(keys::kCtrlAt);  // the NUL byte, typed as Ctrl-@
  if (b == keys::kRubout) return Key(keys::kBackspace);
  return Key(b);
}

std::vector<KeyEvent> CharacterKey(char32_t c) {
  if (c < 0x80) return {AsciiKey(static_cast<std::uint8_t>(c))};
  if (auto b = Cp437FromUnicode(c)) return {Key(*b)};
  return {};
}

}  // namespace console::terminal::decoding

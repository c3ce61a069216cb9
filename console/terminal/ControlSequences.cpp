#include "console/terminal/ControlSequences.h"

#include <optional>

#include "console/Keys.h"
#include "console/terminal/KeyEvents.h"
#include "console/terminal/KeyTables.h"

namespace console::terminal::decoding {
namespace {

// xterm's modifyOtherKeys form of a modified character: CSI 27 ; modifiers ; code ~.
constexpr int kModifyOtherKeys = 27;

// xterm's modifier parameter as a bit set (0: none).
int Modifiers(const Sequence& s, std::size_t k) {
  // The parameter is one more than the bit set: 5, Ctrl, becomes 4.
  return s.Param(k, 1) - 1;
}

// The key of a CSI ... ~ sequence's number.
std::optional<KeyEvent> TildeKeyOf(int number, int modifiers) {
  for (const TildeKey& row : kTildeKeys) {
    if (row.number == number) return NamedKey(row.key, modifiers | row.addedModifiers);
  }
  return std::nullopt;
}

// A character key with xterm modifiers (the kitty keyboard protocol and modifyOtherKeys).
std::vector<KeyEvent> ModifiedCharacter(int code, int modifiers) {
  switch (code) {
    case keys::kEsc:
      return {HasAlt(modifiers) ? Extended(keys::kAltEsc) : Key(keys::kEsc)};
    case keys::kEnter:  // Ctrl+Enter is LF on the PC
      if (HasAlt(modifiers)) return {Extended(keys::kAltEnter)};
      return {Key((modifiers & kCtrlBit) ? keys::kLineFeed : keys::kEnter)};
    case keys::kTab:
      if (HasAlt(modifiers)) return {Extended(keys::kAltTab)};
      if (modifiers & kCtrlBit) return {Extended(keys::kCtrlTab)};
      return {(modifiers & kShiftBit) ? Extended(keys::kShiftTab) : Key(keys::kTab)};
    case keys::kRubout:
    case keys::kBackspace:  // Ctrl+Backspace is DEL on the PC
      if (HasAlt(modifiers)) return {Extended(keys::kAltBackspace)};
      return {Key((modifiers & kCtrlBit) ? keys::kRubout : keys::kBackspace)};
    case keys::kSpace:  // Alt+Space gives the space on the PC
      if (HasAlt(modifiers)) return {Key(keys::kSpace)};
      break;
    default:
      break;
  }
  for (const KittyKeypadCharacter& row : kKittyKeypadCharacters) {
    if (row.code == code)
      return ModifiedCharacter(static_cast<std::uint8_t>(row.character), modifiers);
  }
  for (const KittyKeypadKey& row : kKittyKeypadKeys) {
    if (row.code == code) return {NamedKey(row.key, modifiers)};
  }
  if (code < 0 || code > 0x10FFFF || (code >= 0xE000 && code <= 0xF8FF)) return {};
  if (HasAlt(modifiers)) {
    if (code < 128) {
      if (auto scan = AltScanCode(static_cast<std::uint8_t>(code))) return {Extended(*scan)};
    }
    return {};
  }
  if (modifiers & kCtrlBit) {
    if ((code >= '@' && code <= '_') || (code >= 'a' && code <= 'z')) {
      return {AsciiKey(static_cast<std::uint8_t>(code & 0x1F))};
    }
    if (code == ' ') return {Extended(keys::kCtrlAt)};
    return {};
  }
  return CharacterKey(static_cast<char32_t>(code));
}

// A final letter's key; rxvt's modified arrows carry `rxvtModifier`.
std::optional<KeyEvent> LetterKeyOf(char final, int modifiers, int rxvtModifier) {
  for (const LetterKey& row : kLetterKeys) {
    if (row.final == final) return NamedKey(row.key, row.rxvtModified ? rxvtModifier : modifiers);
  }
  return std::nullopt;
}

// A tilde final's own modifiers; -1 when the byte is no tilde final.
int TildeFinalModifiers(char final) {
  for (const TildeFinal& row : kTildeFinals) {
    if (row.final == final) return row.modifiers;
  }
  return -1;
}

}  // namespace

std::vector<KeyEvent> CsiKey(const Sequence& s, std::string_view raw, TerminalKeys terminal,
                             int addedModifiers) {
  const KeyEvent reply{KeyEvent::kReply, std::string(raw), s};
  // Answers to queries: device attributes, mode reports, the keyboard protocol's flags.
  if (s.leader == '?' || s.leader == '>' || s.leader == '=') return {reply};
  if (s.leader != 0) return {};        // mouse reports and the like: not asked for
  if (s.final == 't') return {reply};  // window and cell sizes
  const bool rxvt = s.final == '$' || s.final == '^' || s.final == '@';
  if (!s.intermediates.empty() && !rxvt) return {};
  const int mods = Modifiers(s, 1) | addedModifiers;
  if (s.final == 'R' && !(s.params.size() <= 1 || (s.params.size() == 2 && s.params[0] == 1))) {
    return {reply};  // F3 with modifiers is CSI 1 ; m R; anything else is a cursor position report
  }
  // A bare CSI P: F1 under the kitty keyboard protocol, st's Delete elsewhere.
  if (!terminal.kittyProtocol && s.final == 'P' && s.params.empty()) {
    return {NamedKey(Named::kDel, addedModifiers)};
  }
  if (auto key = LetterKeyOf(s.final, mods, kShiftBit | addedModifiers)) return {*key};
  if (s.final == 'Z') return {Extended(HasAlt(addedModifiers) ? keys::kAltTab : keys::kShiftTab)};
  if (s.final == 'u') return ModifiedCharacter(s.Param(0, 0), mods);
  for (const NumberFinalKey& row : kNumberFinalKeys) {
    if (row.final == s.final && s.params.size() <= 1 && s.Param(0, 0) == row.number) {
      return {NamedKey(row.key, row.modifiers | addedModifiers)};
    }
  }
  const int finalModifiers = TildeFinalModifiers(s.final);
  if (finalModifiers < 0) return {};
  if (s.final == '~' && s.Param(0, 0) == kModifyOtherKeys) {
    return ModifiedCharacter(s.Param(2, 0), mods);  // modifyOtherKeys
  }
  if (auto key = TildeKeyOf(s.Param(0, 0), mods | finalModifiers)) return {*key};
  return {};
}

std::vector<KeyEvent> Ss3Key(const Sequence& s, int addedModifiers) {
  // SS3 carries the modifiers either alone or after a first parameter: 5 P and 1 ; 5 P both give
  // 4.
  const int mods = Modifiers(s, s.params.size() >= 2 ? 1 : 0) | addedModifiers;
  if (auto key = LetterKeyOf(s.final, mods, kCtrlBit | addedModifiers)) return {*key};
  for (const KeypadKey& row : kKeypadKeys) {
    if (row.final != s.final) continue;
    const auto character = static_cast<std::uint8_t>(row.character);
    if (!HasAlt(addedModifiers)) return {Key(character)};
    if (auto scan = AltScanCode(character)) return {Extended(*scan)};
    return {};
  }
  // VTE's keypad Delete in application keypad mode: SS3 3 ~.
  if (s.final == '~') {
    // The first parameter is the key number here, so mods is not used: it would read the 3 as a
    // modifier.
    if (auto key = TildeKeyOf(s.Param(0, 0), Modifiers(s, 1) | addedModifiers)) return {*key};
  }
  return {};
}

// Returns the index just past the final byte, 0 when the input ends before one, or the negated
// index of a byte that cannot belong. Start must be above 0 for a refusal to differ from 0, and s
// must be fresh, since parameters are appended to it.
long ParseBody(std::string_view in, std::size_t start, bool allowLeader, bool rxvtFinals,
               Sequence& s) {
  std::size_t k = start;
  if (allowLeader && k < in.size() && in[k] >= 0x3C && in[k] <= 0x3F) s.leader = in[k++];
  bool inParam = false;
  for (; k < in.size(); ++k) {
    const auto b = static_cast<std::uint8_t>(in[k]);
    if (b >= '0' && b <= '9' && s.intermediates.empty()) {
      if (!inParam) s.params.push_back(0);
      inParam = true;
      // Further digits are read but no longer added, which keeps a parameter below 1000000 however
      // long the run.
      if (s.params.back() < 100000) s.params.back() = s.params.back() * 10 + (b - '0');
    } else if (b == ';' && s.intermediates.empty()) {
      // An omitted parameter still takes its place as 0: 1 ; ; 5 becomes 1, 0, 5.
      if (!inParam) s.params.push_back(0);
      inParam = false;
    } else if (b == ':' && s.intermediates.empty()) {
      // A sub-parameter: skip its digits.
      while (k + 1 < in.size() && ((in[k + 1] >= '0' && in[k + 1] <= '9') || in[k + 1] == ':')) {
        ++k;
      }
      // Only the main value is kept: 97:65;5 becomes 97, 5.
      if (!inParam) s.params.push_back(0);
      inParam = true;
    } else if (b >= 0x3C && b <= 0x3F) {
      return -static_cast<long>(k);  // a leader in the middle
    } else if (rxvtFinals && b == '$' && s.leader == 0) {
      // rxvt ends some Shift keys with $, which otherwise is an intermediate, so this test comes
      // before that range. A leader rules it out, because mode reports carry $ before their real
      // final byte.
      s.final = '$';
      return static_cast<long>(k + 1);
    } else if (b >= 0x20 && b <= 0x2F) {
      s.intermediates.push_back(static_cast<char>(b));
    } else if (b >= 0x40 && b <= 0x7E) {
      s.final = static_cast<char>(b);
      return static_cast<long>(k + 1);
    } else {
      return -static_cast<long>(k);
    }
  }
  return 0;
}

}  // namespace console::terminal::decoding

#include "console/terminal/KeyDecoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/CodePage437.h"
#include "console/Keys.h"
#include "console/terminal/KeyTables.h"

namespace console::terminal {
namespace {

constexpr std::uint8_t kEscByte = keys::kEsc;
// xterm's modifyOtherKeys form of a modified character: CSI 27 ; modifiers ; code ~.
constexpr int kModifyOtherKeys = 27;

// A byte's Alt scan code, from the table; 0 where the PC has none.
constexpr std::array<std::uint8_t, 128> kAltScanOf = [] {
  std::array<std::uint8_t, 128> table{};
  for (const AltKey& row : kAltKeys) table[static_cast<std::uint8_t>(row.character)] = row.scan;
  return table;
}();

// The PC's Alt+key scan code for a key of the main block.
std::optional<std::uint8_t> AltScanCode(std::uint8_t ch) {
  if (ch >= kAltScanOf.size() || kAltScanOf[ch] == 0) return std::nullopt;
  return kAltScanOf[ch];
}

KeyEvent Key(std::uint8_t b) {
  return {KeyEvent::kKey, std::string(1, static_cast<char>(b))};
}
KeyEvent Extended(std::uint8_t scan) {
  return {KeyEvent::kKey, std::string{'\0', static_cast<char>(scan)}};
}

bool HasAlt(int modifiers) {
  return (modifiers & (kAltBit | kMetaBit)) != 0;
}

KeyEvent NamedKey(Named key, int modifiers) {
  const ScanCodes& s = ScanCodesOf(key);
  if (HasAlt(modifiers)) return Extended(s.alt);
  if (modifiers & kCtrlBit) return Extended(s.ctrl);
  if (modifiers & kShiftBit) return Extended(s.shift);
  return Extended(s.plain);
}

// One step of decoding: what the bytes at the front make, and how many they are.
struct Step {
  enum Kind { kDone, kNeedMore };
  Kind kind = kDone;
  std::size_t length = 0;
  std::vector<KeyEvent> events;
  int decideAfterMs = 0;  // kNeedMore: the quiet time after which the bytes are decided

  static Step Done(std::size_t length) { return {kDone, length, {}, 0}; }
  static Step Done(std::size_t length, KeyEvent event) { return {kDone, length, {event}, 0}; }
  static Step More(int ms) { return {kNeedMore, 0, {}, ms}; }
};

// The control byte typed as itself, or what it means to the program.
KeyEvent AsciiKey(std::uint8_t b) {
  if (b == keys::kCtrlC) return {KeyEvent::kBreak, {}};
  if (b == 0) return Extended(keys::kCtrlAt);  // the NUL byte, typed as Ctrl-@
  if (b == keys::kRubout) return Key(keys::kBackspace);
  return Key(b);
}

// A typed character as a key: ASCII as itself, others as their code page 437 byte or nothing.
std::vector<KeyEvent> CharacterKey(char32_t c) {
  if (c < 0x80) return {AsciiKey(static_cast<std::uint8_t>(c))};
  if (auto b = Cp437FromUnicode(c)) return {Key(*b)};
  return {};
}

// The length of a UTF-8 sequence from its first byte, 0 when it cannot start one.
int Utf8Length(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

Step DecodeUtf8(std::string_view in, int quietMs) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  const int length = Utf8Length(lead);
  if (length == 0) return Step::Done(1);  // a stray byte
  char32_t c = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if (static_cast<std::size_t>(k) >= in.size()) {
      return quietMs >= kEscTimeoutMs ? Step::Done(k) : Step::More(kEscTimeoutMs);
    }
    const auto b = static_cast<std::uint8_t>(in[k]);
    if ((b & 0xC0) != 0x80) return Step::Done(k);  // broken: dropped, the byte starts anew
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    return Step::Done(length);
  }
  Step step = Step::Done(length);
  step.events = CharacterKey(c);
  return step;
}

// A parsed control sequence: ESC [ leader? params intermediates final.
struct Sequence {
  char leader = 0;
  std::vector<int> params;  // a missing parameter is 0; sub-parameters after ':' are ignored
  std::string intermediates;
  char final = 0;

  int Param(std::size_t k, int absent) const {
    return k < params.size() && params[k] != 0 ? params[k] : absent;
  }
};

// xterm's modifier parameter as a bit set (0: none).
int Modifiers(const Sequence& s, std::size_t k) {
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
    case keys::kEnter:
      return {HasAlt(modifiers) ? Extended(keys::kAltEnter) : Key(keys::kEnter)};
    case keys::kTab:
      if (HasAlt(modifiers)) return {Extended(keys::kAltTab)};
      return {(modifiers & kShiftBit) ? Extended(keys::kShiftTab) : Key(keys::kTab)};
    case keys::kRubout:
    case keys::kBackspace:
      return {HasAlt(modifiers) ? Extended(keys::kAltBackspace) : Key(keys::kBackspace)};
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

std::vector<KeyEvent> CsiKey(const Sequence& s, std::string_view raw, TerminalKeys terminal) {
  const KeyEvent reply{KeyEvent::kReply, std::string(raw)};
  // Answers to queries: device attributes, mode reports, the keyboard protocol's flags.
  if (s.leader == '?' || s.leader == '>' || s.leader == '=') return {reply};
  if (s.leader != 0) return {};        // mouse reports and the like: not asked for
  if (s.final == 't') return {reply};  // window and cell sizes
  const bool rxvt = s.final == '$' || s.final == '^' || s.final == '@';
  if (!s.intermediates.empty() && !rxvt) return {};
  const int mods = Modifiers(s, 1);
  if (s.final == 'R' && !(s.params.size() <= 1 || (s.params.size() == 2 && s.params[0] == 1))) {
    return {reply};  // F3 with modifiers is CSI 1 ; m R; anything else is a cursor position report
  }
  if (terminal.csiPIsDelete && s.final == 'P' && s.params.empty()) {
    return {NamedKey(Named::kDel, 0)};
  }
  if (auto key = LetterKeyOf(s.final, mods, kShiftBit)) return {*key};
  if (s.final == 'Z') return {Extended(keys::kShiftTab)};
  if (s.final == 'u') return ModifiedCharacter(s.Param(0, 0), mods);
  for (const NumberFinalKey& row : kNumberFinalKeys) {
    if (row.final == s.final && s.params.size() == 1 && s.params[0] == row.number) {
      return {NamedKey(row.key, 0)};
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

std::vector<KeyEvent> Ss3Key(const Sequence& s) {
  const int mods = Modifiers(s, s.params.size() >= 2 ? 1 : 0);
  if (auto key = LetterKeyOf(s.final, mods, kCtrlBit)) return {*key};
  for (const KeypadKey& row : kKeypadKeys) {
    if (row.final == s.final) return {Key(static_cast<std::uint8_t>(row.character))};
  }
  // VTE's keypad Delete in application keypad mode: SS3 3 ~.
  if (s.final == '~') {
    if (auto key = TildeKeyOf(s.Param(0, 0), Modifiers(s, 1))) return {*key};
  }
  return {};
}

// Parses the parameters, intermediates and final byte of a CSI or SS3 body starting at `start`.
// Returns the index after the final byte, 0 when the body is unfinished, or the negated index of
// a byte that cannot be part of it.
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
      if (s.params.back() < 100000) s.params.back() = s.params.back() * 10 + (b - '0');
    } else if (b == ';' && s.intermediates.empty()) {
      if (!inParam) s.params.push_back(0);
      inParam = false;
    } else if (b == ':' && s.intermediates.empty()) {
      // A sub-parameter: skip its digits.
      while (k + 1 < in.size() && ((in[k + 1] >= '0' && in[k + 1] <= '9') || in[k + 1] == ':')) {
        ++k;
      }
      if (!inParam) s.params.push_back(0);
      inParam = true;
    } else if (b >= 0x3C && b <= 0x3F) {
      return -static_cast<long>(k);  // a leader in the middle
    } else if (rxvtFinals && b == '$' && s.leader == 0) {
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

// A string sequence (OSC, DCS, APC, PM, SOS) from its ESC, ended by ST (ESC \) or, for OSC, BEL.
// A terminal sends an answer in one burst, all of it printable. So Esc and the string's first
// byte with nothing after it within the Esc timeout, or followed by bytes that do not end as an
// answer ends, were typed: Alt and that key, and what follows is decoded again as keys.
Step DecodeString(std::string_view in, bool quiet) {
  Step typed = Step::Done(2);
  if (auto scan = AltScanCode(static_cast<std::uint8_t>(in[1]))) typed.events = {Extended(*scan)};
  for (std::size_t k = 2; k < in.size(); ++k) {
    const auto b = static_cast<std::uint8_t>(in[k]);
    if (b == '\a') {
      if (in[1] != ']') return typed;
      return Step::Done(k + 1, {KeyEvent::kReply, std::string(in.substr(0, k + 1))});
    }
    if (b == kEscByte) {
      if (k + 1 == in.size()) break;
      if (in[k + 1] != '\\') return typed;
      return Step::Done(k + 2, {KeyEvent::kReply, std::string(in.substr(0, k + 2))});
    }
    if (b < 0x20 || b == 0x7F) return typed;
  }
  return quiet ? typed : Step::More(kEscTimeoutMs);
}

Step DecodeEscape(std::string_view in, int quietMs, TerminalKeys terminal) {
  const bool quiet = quietMs >= kEscTimeoutMs;
  if (in.size() == 1) return quiet ? Step::Done(1, Key(keys::kEsc)) : Step::More(kEscTimeoutMs);
  const auto next = static_cast<std::uint8_t>(in[1]);
  switch (next) {
    case '[': {
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(keys::kAltLeftBracket)) : Step::More(kEscTimeoutMs);
      }
      if (in[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A .. E
        if (in.size() == 3) return quiet ? Step::Done(3) : Step::More(kEscTimeoutMs);
        for (const LinuxConsoleKey& row : kLinuxConsoleKeys) {
          if (row.final == in[3]) return Step::Done(4, NamedKey(row.key, 0));
        }
        return Step::Done(3);
      }
      Sequence s;
      const long end = ParseBody(in, 2, true, true, s);
      if (end == 0) return quiet ? Step::Done(in.size()) : Step::More(kEscTimeoutMs);
      if (end < 0) return Step::Done(static_cast<std::size_t>(-end));
      Step step = Step::Done(static_cast<std::size_t>(end));
      step.events = CsiKey(s, in.substr(0, static_cast<std::size_t>(end)), terminal);
      return step;
    }
    case 'O': {
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(keys::kAltO)) : Step::More(kEscTimeoutMs);
      }
      Sequence s;
      const long end = ParseBody(in, 2, false, false, s);
      if (end == 0) return quiet ? Step::Done(in.size()) : Step::More(kEscTimeoutMs);
      if (end < 0) return Step::Done(static_cast<std::size_t>(-end));
      Step step = Step::Done(static_cast<std::size_t>(end));
      step.events = Ss3Key(s);
      return step;
    }
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      return DecodeString(in, quiet);
    case kEscByte:
      // Esc and Esc alone is Alt+Esc; Esc before a sequence is Esc, and the sequence a key.
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(keys::kAltEsc)) : Step::More(kEscTimeoutMs);
      }
      return Step::Done(1, Key(keys::kEsc));
    default:
      break;
  }
  if (next == keys::kRubout || next == keys::kEnter || next == keys::kTab) {
    return Step::Done(2, Extended(*AltScanCode(next)));
  }
  if (next < 0x20) return Step::Done(1, Key(keys::kEsc));  // Esc, then a control key of its own
  if (next < 0x7F) {
    if (auto scan = AltScanCode(next)) return Step::Done(2, Extended(*scan));
    return Step::Done(2);  // Alt with a key the PC has no code for
  }
  // Alt with a non-ASCII character: dropped with its character.
  const std::size_t length = 1 + static_cast<std::size_t>(std::max(1, Utf8Length(next)));
  if (in.size() < length) return quiet ? Step::Done(in.size()) : Step::More(kEscTimeoutMs);
  return Step::Done(length);
}

}  // namespace

Decoded DecodeKeys(std::string_view input, int quietMs, bool utf8, bool answerOwed,
                   TerminalKeys terminal) {
  Decoded out;
  std::size_t at = 0;
  while (at < input.size()) {
    const std::string_view rest = input.substr(at);
    const auto b = static_cast<std::uint8_t>(rest[0]);
    Step step;
    if (b == kEscByte) {
      // While an answer is owed, what starts with Esc may be its first part: the front end
      // decides it once the answer's deadline has passed.
      step = DecodeEscape(rest, answerOwed ? 0 : quietMs, terminal);
    } else if (b < 0x80) {
      step = Step::Done(1, AsciiKey(b));
    } else if (utf8) {
      step = DecodeUtf8(rest, quietMs);
    } else {
      step = Step::Done(1);
      step.events = CharacterKey(b);  // Latin-1
    }
    if (step.kind == Step::kNeedMore) {
      out.decideAfterMs = step.decideAfterMs;
      break;
    }
    for (auto& e : step.events) out.events.push_back(std::move(e));
    at += step.length;
  }
  out.consumed = at;
  return out;
}

}  // namespace console::terminal

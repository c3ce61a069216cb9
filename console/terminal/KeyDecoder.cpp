#include "console/terminal/KeyDecoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/CodePage437.h"

namespace console::terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// xterm's modifier parameter is 1 + a bit set of these.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// An extended key's scan codes: plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

enum Named {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kNamedCount
};

constexpr std::array<ScanCodes, kNamedCount> kScanCodes = {{
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151}, {72, 72, 141, 152}, {73, 73, 132, 153},   {75, 75, 115, 155},
    {77, 77, 116, 157}, {79, 79, 117, 159}, {80, 80, 145, 160},   {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163},
}};

// The PC's Alt+key scan codes for the keys of the main block.
std::optional<std::uint8_t> AltScanCode(std::uint8_t ch) {
  static constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (ch >= 'a' && ch <= 'z') return kLetters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kLetters[ch - 'A'];
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(120 + (ch - '1'));
  switch (ch) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    case 127:
      return 14;  // Alt+Backspace
    case 13:
      return 28;  // Alt+Enter
    case 9:
      return 165;  // Alt+Tab
    default:
      return std::nullopt;
  }
}

KeyEvent Key(std::uint8_t b) {
  return {KeyEvent::kKey, std::string(1, static_cast<char>(b))};
}
KeyEvent Extended(std::uint8_t scan) {
  return {KeyEvent::kKey, std::string{'\0', static_cast<char>(scan)}};
}

KeyEvent NamedKey(Named key, int modifiers) {
  const ScanCodes& s = kScanCodes[key];
  if (modifiers & (kAlt | kMeta)) return Extended(s.alt);
  if (modifiers & kCtrl) return Extended(s.ctrl);
  if (modifiers & kShift) return Extended(s.shift);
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
  if (b == 3) return {KeyEvent::kBreak, {}};
  if (b == 26) return {KeyEvent::kSuspend, {}};
  if (b == 0) return Extended(3);  // Ctrl-@, as the PC gives it
  if (b == 127) return Key(8);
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

// The key of a CSI ... ~ sequence's number (xterm, rxvt, the Linux console, tmux/screen).
std::optional<KeyEvent> TildeKey(int number, int modifiers) {
  switch (number) {
    case 1:
    case 7:
      return NamedKey(kHome, modifiers);
    case 2:
      return NamedKey(kIns, modifiers);
    case 3:
      return NamedKey(kDel, modifiers);
    case 4:
    case 8:
      return NamedKey(kEnd, modifiers);
    case 5:
      return NamedKey(kPgUp, modifiers);
    case 6:
      return NamedKey(kPgDn, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return NamedKey(static_cast<Named>(kF1 + number - 11), modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return NamedKey(static_cast<Named>(kF6 + number - 17), modifiers);
    case 23:
      return NamedKey(kF11, modifiers);
    case 24:
      return NamedKey(kF12, modifiers);
    // rxvt's shifted F3 to F10.
    case 25:
    case 26:
      return NamedKey(static_cast<Named>(kF3 + number - 25), modifiers | kShift);
    case 28:
    case 29:
      return NamedKey(static_cast<Named>(kF5 + number - 28), modifiers | kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return NamedKey(static_cast<Named>(kF7 + number - 31), modifiers | kShift);
    default:
      return std::nullopt;
  }
}

// A character key with xterm modifiers (the kitty keyboard protocol and modifyOtherKeys).
std::vector<KeyEvent> ModifiedCharacter(int code, int modifiers) {
  switch (code) {
    case 27:
      return {Key(27)};
    case 13:
      return {(modifiers & (kAlt | kMeta)) ? Extended(28) : Key(13)};
    case 9:
      if (modifiers & (kAlt | kMeta)) return {Extended(165)};
      return {(modifiers & kShift) ? Extended(15) : Key(9)};
    case 127:
    case 8:
      return {(modifiers & (kAlt | kMeta)) ? Extended(14) : Key(8)};
    default:
      break;
  }
  if (code < 0 || code > 0x10FFFF || (code >= 0xE000 && code <= 0xF8FF)) return {};
  if (modifiers & (kAlt | kMeta)) {
    if (code < 128) {
      if (auto scan = AltScanCode(static_cast<std::uint8_t>(code))) return {Extended(*scan)};
    }
    return {};
  }
  if (modifiers & kCtrl) {
    if ((code >= '@' && code <= '_') || (code >= 'a' && code <= 'z')) {
      return {AsciiKey(static_cast<std::uint8_t>(code & 0x1F))};
    }
    if (code == ' ') return {Extended(3)};
    return {};
  }
  return CharacterKey(static_cast<char32_t>(code));
}

// The keys CSI and SS3 both send as one final letter: the cursor keys, Home, End and F1 to F4
// with their modifiers, and rxvt's modified arrows a..d, which carry `arrowModifier`.
std::optional<KeyEvent> LetterKey(char final, int mods, int arrowModifier) {
  switch (final) {
    case 'A':
      return NamedKey(kUp, mods);
    case 'B':
      return NamedKey(kDown, mods);
    case 'C':
      return NamedKey(kRight, mods);
    case 'D':
      return NamedKey(kLeft, mods);
    case 'H':
      return NamedKey(kHome, mods);
    case 'F':
      return NamedKey(kEnd, mods);
    case 'P':
      return NamedKey(kF1, mods);
    case 'Q':
      return NamedKey(kF2, mods);
    case 'R':
      return NamedKey(kF3, mods);
    case 'S':
      return NamedKey(kF4, mods);
    case 'a':
      return NamedKey(kUp, arrowModifier);
    case 'b':
      return NamedKey(kDown, arrowModifier);
    case 'c':
      return NamedKey(kRight, arrowModifier);
    case 'd':
      return NamedKey(kLeft, arrowModifier);
    default:
      return std::nullopt;
  }
}

std::vector<KeyEvent> CsiKey(const Sequence& s, std::string_view raw) {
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
  if (auto key = LetterKey(s.final, mods, kShift)) return {*key};  // rxvt: a..d shifted arrows
  switch (s.final) {
    case 'Z':
      return {Extended(15)};  // Shift-Tab
    case 'u':
      return ModifiedCharacter(s.Param(0, 0), mods);
    case '~':
    case '$':
    case '^':
    case '@': {
      int m = mods;
      if (s.final == '$') m |= kShift;
      if (s.final == '^') m |= kCtrl;
      if (s.final == '@') m |= kCtrl | kShift;
      if (s.Param(0, 0) == 27 && s.final == '~') {
        return ModifiedCharacter(s.Param(2, 0), mods);  // modifyOtherKeys
      }
      if (auto key = TildeKey(s.Param(0, 0), m)) return {*key};
      return {};
    }
    default:
      return {};
  }
}

std::vector<KeyEvent> Ss3Key(const Sequence& s) {
  const int mods = Modifiers(s, s.params.size() >= 2 ? 1 : 0);
  if (auto key = LetterKey(s.final, mods, kCtrl)) return {*key};  // rxvt: a..d Ctrl+arrows
  switch (s.final) {
    case 'M':
      return {Key(13)};  // the keypad in application mode
    case 'X':
      return {Key('=')};
    case 'j':
    case 'k':
    case 'l':
    case 'm':
    case 'n':
    case 'o':
    case 'p':
    case 'q':
    case 'r':
    case 's':
    case 't':
    case 'u':
    case 'v':
    case 'w':
    case 'x':
    case 'y':
      return {Key(static_cast<std::uint8_t>(s.final - 'j' + '*'))};
    default:
      return {};
  }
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
    if (b == kEsc) {
      if (k + 1 == in.size()) break;
      if (in[k + 1] != '\\') return typed;
      return Step::Done(k + 2, {KeyEvent::kReply, std::string(in.substr(0, k + 2))});
    }
    if (b < 0x20 || b == 0x7F) return typed;
  }
  return quiet ? typed : Step::More(kEscTimeoutMs);
}

Step DecodeEscape(std::string_view in, int quietMs) {
  const bool quiet = quietMs >= kEscTimeoutMs;
  if (in.size() == 1) return quiet ? Step::Done(1, Key(27)) : Step::More(kEscTimeoutMs);
  const auto next = static_cast<std::uint8_t>(in[1]);
  switch (next) {
    case '[': {
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(26)) : Step::More(kEscTimeoutMs);  // Alt+[
      }
      if (in[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A .. E
        if (in.size() == 3) return quiet ? Step::Done(3) : Step::More(kEscTimeoutMs);
        const char f = in[3];
        if (f >= 'A' && f <= 'E') return Step::Done(4, NamedKey(static_cast<Named>(f - 'A'), 0));
        return Step::Done(3);
      }
      Sequence s;
      const long end = ParseBody(in, 2, true, true, s);
      if (end == 0) return quiet ? Step::Done(in.size()) : Step::More(kEscTimeoutMs);
      if (end < 0) return Step::Done(static_cast<std::size_t>(-end));
      Step step = Step::Done(static_cast<std::size_t>(end));
      step.events = CsiKey(s, in.substr(0, static_cast<std::size_t>(end)));
      return step;
    }
    case 'O': {
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(24)) : Step::More(kEscTimeoutMs);  // Alt+O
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
    case kEsc:
      return Step::Done(1, Key(27));  // Esc typed twice; the second starts anew
    default:
      break;
  }
  if (next == 127 || next == 13 || next == 9) return Step::Done(2, Extended(*AltScanCode(next)));
  if (next < 0x20) return Step::Done(1, Key(27));  // Esc, then a control key of its own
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

Decoded DecodeKeys(std::string_view input, int quietMs, bool utf8, bool answerOwed) {
  Decoded out;
  std::size_t at = 0;
  while (at < input.size()) {
    const std::string_view rest = input.substr(at);
    const auto b = static_cast<std::uint8_t>(rest[0]);
    Step step;
    if (b == kEsc) {
      // While an answer is owed, what starts with Esc may be its first part: the front end
      // decides it once the answer's deadline has passed.
      step = DecodeEscape(rest, answerOwed ? 0 : quietMs);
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

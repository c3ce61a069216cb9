#include "console/terminal/KeyDecoder.h"

#include <algorithm>

#include "console/Keys.h"
#include "console/terminal/ControlSequences.h"
#include "console/terminal/KeyEvents.h"
#include "console/terminal/KeyTables.h"

namespace console::terminal {
namespace {

using decoding::AltScanCode;
using decoding::AsciiKey;
using decoding::CharacterKey;
using decoding::CsiKey;
using decoding::Extended;
using decoding::Key;
using decoding::NamedKey;
using decoding::ParseBody;
using decoding::Ss3Key;

constexpr std::uint8_t kEscByte = keys::kEsc;

// One step of decoding: what the bytes at the front make, and how many they are.
struct Step {
  enum Kind { kDone, kNeedMore };
  Kind kind = kDone;
  std::size_t length = 0;
  std::vector<KeyEvent> events;
  int decideAfterMs = 0;    // kNeedMore: the quiet time after which the bytes are decided
  Skip skip = Skip::kNone;  // kDone: what the bytes after these are to be skipped as

  static Step Done(std::size_t length) { return {kDone, length, {}, 0, Skip::kNone}; }
  static Step Done(std::size_t length, KeyEvent event) {
    Step step{kDone, length, {}, 0, Skip::kNone};
    step.events.push_back(std::move(event));
    return step;
  }
  // The bytes so far dropped, and the rest of their sequence skipped as it comes.
  static Step Dropped(std::size_t length, Skip skip) { return {kDone, length, {}, 0, skip}; }
  static Step More(int ms) { return {kNeedMore, 0, {}, ms, Skip::kNone}; }
};

// Skipping the rest of a dropped sequence: how many bytes go, and whether the skip goes on.
struct Skipped {
  std::size_t length = 0;
  Skip skip = Skip::kNone;
  bool needMore = false;  // an Esc at the end may begin the string's terminator
};

Skipped SkipRest(std::string_view in, Skip skip, int quietMs) {
  std::size_t k = 0;
  for (; k < in.size(); ++k) {
    const auto b = static_cast<std::uint8_t>(in[k]);
    if (skip == Skip::kCsiRest) {
      if (b >= 0x20 && b <= 0x3F) continue;
      if (b >= 0x40 && b <= 0x7E) return {k + 1, Skip::kNone, false};
      return {k, Skip::kNone, false};
    }
    if (b == '\a') return {k + 1, Skip::kNone, false};
    if (b == kEscByte) {
      if (k + 1 == in.size()) {
        if (quietMs >= kEscTimeoutMs) return {k, Skip::kNone, false};
        return {k, skip, true};
      }
      if (in[k + 1] == '\\') return {k + 2, Skip::kNone, false};
      return {k, Skip::kNone, false};
    }
    if (b < 0x20) return {k, Skip::kNone, false};
  }
  return {k, skip, false};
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

// A string sequence (OSC, DCS, APC, PM, SOS) from its ESC, ended by ST (ESC \) or, for OSC, BEL.
// A terminal sends an answer in one burst, all of it printable. So Esc and the string's first
// byte with nothing after it within the Esc timeout, or followed by bytes that do not end as an
// answer ends, were typed: Alt and that key, and what follows is decoded again as keys.
// A whole string as an answer: its text ends at `textEnd`, its terminator at `end`.
KeyEvent StringAnswer(std::string_view in, std::size_t textEnd, std::size_t end) {
  Sequence s;
  s.introducer = in[1];
  s.text = std::string(in.substr(2, textEnd - 2));
  return {KeyEvent::kReply, std::string(in.substr(0, end)), s};
}

// The kitty graphics answer's string (ESC _ G) is never typed: it waits as answers do.
Step DecodeString(std::string_view in, int quietMs) {
  const bool answer = in[1] == '_' && in.size() > 2 && in[2] == 'G';
  const bool quiet = quietMs >= (answer ? kAnswerPartMs : kEscTimeoutMs);
  Step typed = Step::Done(2);
  if (auto scan = AltScanCode(static_cast<std::uint8_t>(in[1]))) typed.events = {Extended(*scan)};
  for (std::size_t k = 2; k < in.size(); ++k) {
    const auto b = static_cast<std::uint8_t>(in[k]);
    if (b == '\a') {
      if (in[1] != ']') return typed;
      return Step::Done(k + 1, StringAnswer(in, k, k + 1));
    }
    if (b == kEscByte) {
      if (k + 1 == in.size()) break;
      if (in[k + 1] != '\\') return answer ? Step::Done(k) : typed;
      return Step::Done(k + 2, StringAnswer(in, k, k + 2));
    }
    if (b < 0x20 || b == 0x7F) return answer ? Step::Done(k) : typed;
  }
  if (in.size() > kMaxSequenceBytes) return Step::Dropped(in.size(), Skip::kStringRest);
  if (answer)
    return quiet ? Step::Dropped(in.size(), Skip::kStringRest) : Step::More(kAnswerPartMs);
  return quiet ? typed : Step::More(kEscTimeoutMs);
}

// An escape sequence from its ESC. addedModifiers: Alt when an Esc came before it.
Step DecodeEscape(std::string_view in, int quietMs, TerminalKeys terminal, int addedModifiers = 0) {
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
          if (row.final == in[3]) return Step::Done(4, NamedKey(row.key, addedModifiers));
        }
        return Step::Done(3);
      }
      Sequence s;
      const long end = ParseBody(in, 2, true, true, s);
      if (end == 0) {
        // Too long for any key or answer: noise, skipped to its end as it comes.
        if (in.size() > kMaxSequenceBytes) return Step::Dropped(in.size(), Skip::kCsiRest);
        // A leader makes it an answer, which the network may split; a key comes whole.
        const int wait = s.leader != 0 ? kAnswerPartMs : kEscTimeoutMs;
        if (quietMs < wait) return Step::More(wait);
        // What is left of it, should it still come, is skipped too: a late answer's rest
        // is never typed.
        return Step::Dropped(in.size(), Skip::kCsiRest);
      }
      if (end < 0) return Step::Done(static_cast<std::size_t>(-end));
      Step step = Step::Done(static_cast<std::size_t>(end));
      step.events =
          CsiKey(s, in.substr(0, static_cast<std::size_t>(end)), terminal, addedModifiers);
      return step;
    }
    case 'O': {
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(keys::kAltO)) : Step::More(kEscTimeoutMs);
      }
      Sequence s;
      s.introducer = 'O';
      const long end = ParseBody(in, 2, false, false, s);
      if (end == 0) {
        if (in.size() > kMaxSequenceBytes) return Step::Dropped(in.size(), Skip::kCsiRest);
        return quiet ? Step::Done(in.size()) : Step::More(kEscTimeoutMs);
      }
      if (end < 0) return Step::Done(static_cast<std::size_t>(-end));
      Step step = Step::Done(static_cast<std::size_t>(end));
      step.events = Ss3Key(s, addedModifiers);
      return step;
    }
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      return DecodeString(in, quietMs);
    case kEscByte:
      // Esc and Esc alone is Alt+Esc.
      if (in.size() == 2) {
        return quiet ? Step::Done(2, Extended(keys::kAltEsc)) : Step::More(kEscTimeoutMs);
      }
      // Esc before a whole key sequence is Alt with that key where the terminal sends Alt so:
      // urxvt sends Alt+Up as ESC ESC [ A in one write. Elsewhere, and before anything else (an
      // answer, a broken sequence), it is Esc, and the sequence a key of its own.
      if (terminal.escBeforeSequenceIsAlt && addedModifiers == 0 &&
          (in[2] == '[' || in[2] == 'O')) {
        Step inner = DecodeEscape(in.substr(1), quietMs, terminal, kAltBit);
        if (inner.kind == Step::kNeedMore) return inner;
        const bool keys = !inner.events.empty() && inner.length >= 3 &&
                          std::all_of(inner.events.begin(), inner.events.end(),
                                      [](const KeyEvent& e) { return e.kind == KeyEvent::kKey; });
        if (keys) {
          inner.length += 1;
          return inner;
        }
      }
      return Step::Done(1, Key(keys::kEsc));
    default:
      break;
  }
  if (next == keys::kRubout || next == keys::kEnter || next == keys::kTab) {
    return Step::Done(2, Extended(*AltScanCode(next)));
  }
  if (next < 0x20) return Step::Done(1, Key(keys::kEsc));  // Esc, then a control key of its own
  if (next == keys::kSpace) return Step::Done(2, Key(keys::kSpace));  // Alt+Space: the space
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

Skip SkipAfterQuiet(Skip skip, int quietMs) {
  if (skip == Skip::kStringRest && quietMs >= kAnswerPartMs) return Skip::kNone;
  if (skip == Skip::kLineEnd && quietMs >= kEscTimeoutMs) return Skip::kNone;
  return skip;
}

Decoded DecodeKeys(std::string_view input, int quietMs, bool utf8, bool answerOwed,
                   TerminalKeys terminal, Skip skipping) {
  Decoded out;
  std::size_t at = 0;
  Skip skip = skipping;
  while (at < input.size()) {
    const std::string_view rest = input.substr(at);
    const bool afterCr = skip == Skip::kLineEnd;  // a LF now is the line end's: never an Enter
    if (afterCr) skip = Skip::kNone;
    if (skip != Skip::kNone) {
      const Skipped skipped = SkipRest(rest, skip, quietMs);
      at += skipped.length;
      skip = skipped.skip;
      if (skipped.needMore) {
        out.decideAfterMs = kEscTimeoutMs;
        break;
      }
      continue;
    }
    const auto b = static_cast<std::uint8_t>(rest[0]);
    Step step;
    if (b == kEscByte) {
      // While an answer is owed, what starts with Esc may be its first part: the front end
      // decides it once the answer's deadline has passed.
      step = DecodeEscape(rest, answerOwed ? 0 : quietMs, terminal);
    } else if (b < 0x80) {
      const bool keypadEnter = b == keys::kLineFeed && terminal.lineFeedIsKeypadEnter && !afterCr;
      step = Step::Done(1, keypadEnter ? Key(keys::kEnter) : AsciiKey(b));
      if (b == keys::kEnter) step.skip = Skip::kLineEnd;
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
    // Mostly one key a read: its step's events are taken whole.
    if (out.events.empty()) {
      out.events = std::move(step.events);
    } else {
      for (auto& e : step.events) out.events.push_back(std::move(e));
    }
    at += step.length;
    skip = step.skip;
  }
  out.consumed = at;
  out.skipping = skip;
  return out;
}

}  // namespace console::terminal

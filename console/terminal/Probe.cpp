/*
 * Works out what the terminal can do, first from environment variables and terminfo, then from its
 * replies to queries. Parsed replies are first recognised by shape and then stored in the
 * display's description, where a missing reply leaves the earlier value standing. Alongside, the
 * time of each batch of questions is queued, and the measured round trip decides how long the next
 * answers are waited for.
 */
#include "console/terminal/Probe.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "console/terminal/Controls.h"

namespace console::terminal {
namespace {

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

}  // namespace

// The order of the tests is the order of precedence: "dumb" beats COLORTERM, and a terminfo count
// beats the name. "xterm-256color" with a count of 8 gives kAnsi8; with a count of -1 the name
// decides and gives kIndexed256.
ColourMode ChooseColours(std::string_view term, std::string_view colorterm, int terminfoColours,
                         bool terminfoDirect) {
  // TERM unset is a terminal of unknown type: ANSI, as for a name terminfo does not know.
  if (term == "dumb") return ColourMode::kMonochrome;
  if (colorterm == "truecolor" || colorterm == "24bit" || terminfoDirect) {
    return ColourMode::kTrueColour;
  }
  int colours = terminfoColours;
  if (colours < 0) colours = Contains(term, "256color") ? 256 : 16;  // no terminfo entry
  if (colours >= 256) return ColourMode::kIndexed256;
  if (colours >= 16) return ColourMode::kAnsi16;
  if (colours >= 8) return ColourMode::kAnsi8;
  return ColourMode::kMonochrome;
}

bool LocaleIsUtf8(const Environment& env) {
  const std::string* locale = nullptr;
  // The first variable that is not empty decides alone, as in the C library: LC_ALL=C with
  // LANG=en_US.UTF-8 is not UTF-8.
  for (const std::string* candidate : {&env.lcAll, &env.lcCtype, &env.lang}) {
    if (!candidate->empty()) {
      locale = candidate;
      break;
    }
  }
  if (locale == nullptr) return false;
  std::string lower;
  for (char c : *locale) {
    // Dropping dashes and case lets "UTF-8" and "utf8" match the same text.
    if (c != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return Contains(lower, "utf8");
}

bool OverSsh(const Environment& env) {
  return !env.sshConnection.empty() || !env.sshTty.empty();
}

bool DrawsSextants(const Environment& env) {
  return env.term.rfind("xterm-kitty", 0) == 0 || env.term.rfind("foot", 0) == 0 ||
         env.termProgram == "WezTerm";
}

bool AsksModes(const Environment& env) {
  return env.term.rfind("linux", 0) != 0;
}

bool HasAlternateScreen(const Environment& env) {
  return env.term.rfind("linux", 0) != 0 && env.sty.empty();
}

bool ErasesDisplayInColour(const Environment& env) {
  if (UnderMultiplexer(env)) return true;
  for (std::string_view name : kTermsThatEraseTheDisplayInColour) {
    if (env.term.rfind(name, 0) == 0) return true;
  }
  return env.termProgram == "WezTerm";
}

bool UnderMultiplexer(const Environment& env) {
  return !env.tmux.empty() || !env.sty.empty() || env.term.rfind("tmux", 0) == 0 ||
         env.term.rfind("screen", 0) == 0;
}

TerminalKeys KeysOf(const Environment& env) {
  // Inside tmux the rules are looked up under "tmux" whatever TERM says. The first rule whose
  // start matches wins, so in the table a longer prefix has to stand before a shorter one it
  // begins with.
  const std::string_view term = env.tmux.empty() ? std::string_view(env.term) : "tmux";
  for (const TerminalKeyRule& rule : kTerminalKeyRules) {
    if (term.substr(0, rule.termStart.size()) == rule.termStart) return rule.keys;
  }
  return {};
}

bool ErasesInColour(const Environment& env, bool terminfoSaysSo) {
  // With STY set and a TERM that does not start with "screen", the terminfo entry describes some
  // other terminal than the one drawing, so its claim is not used.
  if (!env.sty.empty() && env.term.rfind("screen", 0) != 0) return false;
  return terminfoSaysSo;
}

bool Repeats(const Environment& env, bool terminfoSaysSo) {
  for (std::string_view name : kTerminalsThatDoNotRepeat) {
    if (env.terminalEmulator == name) return false;
  }
  return terminfoSaysSo;
}

std::string GraphicsQueries(bool underMultiplexer) {
  std::string queries;
  if (!underMultiplexer) {
    queries += kKittyGraphicsQuery;
    queries += kKittyPngQuery;
  }
  queries += kSizeAndAttributeQueries;
  return queries;
}

bool IsDeviceAttributes(const Sequence& s) {
  return s.introducer == '[' && s.leader == '?' && s.final == 'c' && s.intermediates.empty();
}

void TakeDeviceAttributes(const Sequence& s, DisplayInfo& display) {
  // The first parameter is the terminal's class, not a feature, so the search starts at the
  // second: "? 62 ; 4 c" reports sixel, "? 4 c" does not.
  for (std::size_t k = 1; k < s.params.size(); ++k) {
    if (s.params[k] == 4) display.sixel = true;
  }
}

bool IsWindowSize(const Sequence& s) {
  return s.introducer == '[' && s.leader == 0 && s.final == 't' && s.intermediates.empty();
}

// A reported cell size always wins, while the text area only fills in a width that is still zero,
// so the two replies may come in either order. For 80 columns and 25 rows, "4 ; 480 ; 640" gives
// cells 8 wide and 19 high, the division rounding down. Sizes of zero or less are ignored.
void TakeWindowSize(const Sequence& s, DisplayInfo& display) {
  const auto& p = s.params;
  if (p.size() != 3 || p[1] <= 0 || p[2] <= 0) return;
  if (p[0] == 6) {  // the cell size: 6 ; height ; width
    display.cellHeightPx = p[1];
    display.cellWidthPx = p[2];
  } else if (p[0] == 4 && display.cellWidthPx == 0 && display.columns > 0 && display.rows > 0) {
    display.cellHeightPx = p[1] / display.rows;  // the text area: 4 ; height ; width
    display.cellWidthPx = p[2] / display.columns;
  }
}

bool IsKittyGraphicsAnswer(const Sequence& s) {
  return s.introducer == '_' && !s.text.empty() && s.text[0] == 'G';
}

// The id in the answer tells which question it belongs to. An error answer changes nothing, so
// support is only ever switched on here.
void TakeKittyGraphicsAnswer(const Sequence& s, DisplayInfo& display) {
  if (!Contains(s.text, ";OK")) return;
  if (Contains(s.text, "i=31")) display.kittyGraphics = true;
  if (Contains(s.text, "i=32")) display.kittyPng = true;
}

// One character is written in column 1 and then repeated twice, which leaves the cursor in column
// 4, or in column 2 if the repeat is ignored. The place is asked for before the line is erased, as
// homing the cursor would lose the result.
std::string RepeatCheck(bool utf8) {
  return std::string(kCursorHome) + (utf8 ? "\xe2\x95\x90" : "=") + "\x1b[2b\x1b[?6n" +
         kCursorHome + kEraseLine;
}

bool IsCursorPlace(const Sequence& s) {
  return s.introducer == '[' && s.leader == '?' && s.final == 'R' && s.intermediates.empty() &&
         s.params.size() >= 2;
}

bool RepeatShown(const Sequence& s) {
  return IsCursorPlace(s) && s.params[1] == 4;
}

bool IsKeyboardProtocolAnswer(const Sequence& s) {
  return s.introducer == '[' && s.leader == '?' && s.final == 'u' && s.intermediates.empty();
}

// A negative round trip means none has been measured yet. After that the wait is three times the
// trip, kept within the two limits.
int AnswerWaitMs(int roundTripMs, bool overSsh) {
  if (roundTripMs < 0) return overSsh ? kFirstAnswerOverSshMs : kFirstAnswerMs;
  return std::clamp(3 * roundTripMs, kLeastAnswerMs, kMostAnswerMs);
}

// Answers are matched to batches in the order asked, oldest first. A late one still removes its
// batch, otherwise every later answer would be timed against the wrong question.
void Owed::FenceCame(long long now) {
  if (asked_.empty()) return;  // an answer nobody asked for
  // An answer that comes after its batch was given up on says nothing of the link.
  const long long took = now - asked_.front();
  if (took <= AnswerWaitMs(roundTripMs_, overSsh_)) roundTripMs_ = static_cast<int>(took);
  asked_.pop_front();
}

long long Owed::GiveUpAt() const {
  if (asked_.empty()) return 0;
  // Counted from the newest batch, so each new question moves the deadline for all that are owed;
  // 0 means nothing is owed.
  return asked_.back() + AnswerWaitMs(roundTripMs_, overSsh_);
}

long long Owed::ExpectedUntil() const {
  if (asked_.empty()) return 0;
  // Differs from GiveUpAt only before the first measurement, when the longer of the two first
  // waits is taken, so it is never the earlier of the two.
  const int wait = roundTripMs_ < 0 ? std::max(kFirstAnswerExpectedMs, AnswerWaitMs(-1, overSsh_))
                                    : AnswerWaitMs(roundTripMs_, overSsh_);
  return asked_.back() + wait;
}

Environment ProcessEnvironment() {
  auto get = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  // The values are matched to the fields by position, so this order has to follow the declaration
  // of Environment. An unset variable and an empty one look the same from here on.
  return {get("TERM"),     get("COLORTERM"),      get("TERM_PROGRAM"),     get("TMUX"),
          get("STY"),      get("SSH_CONNECTION"), get("SSH_TTY"),          get("LC_ALL"),
          get("LC_CTYPE"), get("LANG"),           get("TERMINAL_EMULATOR")};
}

// The batch counts as owed from this call on, so the returned bytes have to be sent. Later calls
// return nothing and record no batch, which keeps the queue in step with the answers.
std::string Probe::AskGraphics(long long now) {
  if (askedGraphics_) return {};
  askedGraphics_ = true;
  owed_.Asked(now);
  return GraphicsQueries(UnderMultiplexer(env_));
}

}  // namespace console::terminal

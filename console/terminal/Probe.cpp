#include "console/terminal/Probe.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace console::terminal {
namespace {

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// The numeric parameters of a CSI answer between its first byte after ESC [ (and a leader)
// and its final byte.
std::vector<int> Params(std::string_view body) {
  std::vector<int> params(1, 0);
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (params.back() < 1000000) params.back() = params.back() * 10 + (c - '0');
    } else if (c == ';') {
      params.push_back(0);
    } else {
      break;
    }
  }
  return params;
}

}  // namespace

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

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* locale = nullptr;
  for (const char* candidate : {lcAll, lcCtype, lang}) {
    if (candidate != nullptr && *candidate != '\0') {
      locale = candidate;
      break;
    }
  }
  if (locale == nullptr) return false;
  std::string lower;
  for (const char* p = locale; *p != '\0'; ++p) {
    if (*p != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return Contains(lower, "utf8");
}

bool UnderMultiplexer(std::string_view term, const char* tmux, const char* sty) {
  auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  return set(tmux) || set(sty) || term.rfind("tmux", 0) == 0 || term.rfind("screen", 0) == 0;
}

std::string GraphicsQueries(bool underMultiplexer) {
  std::string queries;
  if (!underMultiplexer) queries += kKittyGraphicsQuery;
  queries += kSizeAndAttributeQueries;
  return queries;
}

bool TakeAnswer(std::string_view reply, pictures::DisplayInfo& display) {
  if (reply.size() < 3 || reply[0] != '\x1b') return false;
  if (reply[1] == '_') {  // kitty graphics: ESC _ G i=31;OK ESC backslash
    if (reply.size() > 2 && reply[2] == 'G' && Contains(reply, "i=31") && Contains(reply, ";OK")) {
      display.kittyGraphics = true;
    }
    return false;
  }
  if (reply[1] != '[') return false;
  const char final = reply.back();
  if (reply[2] == '?' && final == 'c') {  // primary device attributes
    const std::vector<int> attributes = Params(reply.substr(3));
    for (std::size_t k = 1; k < attributes.size(); ++k) {
      if (attributes[k] == 4) display.sixel = true;
    }
    return true;
  }
  if (final == 't') {
    const std::vector<int> p = Params(reply.substr(2));
    if (p.size() == 3 && p[0] == 6 && p[1] > 0 && p[2] > 0) {  // cell size: 6 ; height ; width
      display.cellHeightPx = p[1];
      display.cellWidthPx = p[2];
    } else if (p.size() == 3 && p[0] == 4 && p[1] > 0 && p[2] > 0 && display.cellWidthPx == 0 &&
               display.columns > 0 && display.rows > 0) {  // text area: 4 ; height ; width
      display.cellHeightPx = p[1] / display.rows;
      display.cellWidthPx = p[2] / display.columns;
    }
  }
  return false;
}

int AnswerWaitMs(int roundTripMs, bool overSsh) {
  if (roundTripMs < 0) return overSsh ? kFirstAnswerOverSshMs : kFirstAnswerMs;
  return std::clamp(3 * roundTripMs, kLeastAnswerMs, kMostAnswerMs);
}

void Owed::FenceCame(long long now) {
  if (asked_.empty()) return;  // an answer nobody asked for
  // An answer that comes after its batch was given up on says nothing of the link.
  const long long took = now - asked_.front();
  if (took <= AnswerWaitMs(roundTripMs_, overSsh_)) roundTripMs_ = static_cast<int>(took);
  asked_.pop_front();
}

long long Owed::GiveUpAt() const {
  if (asked_.empty()) return 0;
  return asked_.back() + AnswerWaitMs(roundTripMs_, overSsh_);
}

bool IsKeyboardProtocolAnswer(std::string_view reply) {
  return reply.size() >= 4 && reply.substr(0, 3) == "\x1b[?" && reply.back() == 'u';
}

}  // namespace console::terminal

/*
 * Rewrites a program's output into what another terminal would make of it before the emulator sees
 * it. Take cuts the stream into plain bytes and control sequences, and Sequence decides what
 * becomes of a whole one. The unfinished sequence and the modes followed for kitty last between
 * calls, so one object must see a session's bytes in order.
 */
#include "tests/support/TerminalWays.h"

#include <cstddef>
#include <vector>

namespace testsupport {
namespace {

// The private modes a CSI ? ... h or l names.
std::vector<int> PrivateModes(const std::string& csi) {
  std::vector<int> modes;
  int value = 0;
  // Starts after ESC [ ? and stops before the final byte: ESC [ ? 7 ; 1049 h gives 7 and 1049. An
  // empty number counts as 0.
  for (std::size_t k = 3; k + 1 < csi.size(); ++k) {
    if (csi[k] == ';') {
      modes.push_back(value);
      value = 0;
    } else if (csi[k] >= '0' && csi[k] <= '9') {
      value = value * 10 + (csi[k] - '0');
    }
  }
  modes.push_back(value);
  return modes;
}

// '[' (0x5b) is in this range too, so Take handles a sequence's second byte before it asks this.
bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7e;
}

}  // namespace

std::vector<WaysPiece> TerminalWays::Take(std::string_view bytes) {
  if (like_ == TerminalLike::kEmulator) return {{false, std::string(bytes)}};
  std::vector<WaysPiece> pieces{{false, {}}};
  auto emulate = [&](const std::string& more) {
    // Bytes after an answer open a new piece, which keeps answers and screen bytes in the
    // program's order.
    if (pieces.back().answer) pieces.push_back({false, {}});
    pieces.back().bytes += more;
  };
  for (const char c : bytes) {
    if (pending_.empty()) {
      if (c == '\x1b') {
        pending_ = c;
      } else {
        emulate(std::string(1, c));
      }
      continue;
    }
    pending_ += c;
    if (pending_.size() == 2) {
      if (c != '[') {  // not a control sequence: as it came
        emulate(pending_);
        pending_.clear();
      }
      continue;
    }
    if (IsFinal(c)) {
      emulate(Sequence(pending_, pieces));
      pending_.clear();
    }
  }
  return pieces;
}

std::string TerminalWays::Sequence(const std::string& csi, std::vector<WaysPiece>& pieces) {
  const bool isPrivate = csi.size() > 3 && csi[2] == '?';
  const char final = csi.back();
  const bool modeQuestion = isPrivate && final == 'p' && csi[csi.size() - 2] == '$';
  if (like_ == TerminalLike::kZutty && modeQuestion) return "p";
  if (like_ == TerminalLike::kGnuScreen) {
    const bool screenSwitch =
        isPrivate && (final == 'h' || final == 'l') && PrivateModes(csi) == std::vector<int>{1049};
    return modeQuestion || screenSwitch ? "" : csi;
  }
  if (like_ != TerminalLike::kKitty) return csi;
  if (modeQuestion && csi == "\x1b[?1049$p") {
    // In the reply 1 means set and 2 reset, so on the main screen it is ESC [ ? 1049 ; 2 $ y.
    pieces.push_back({true, std::string("\x1b[?1049;") + (alternate_ ? "1" : "2") + "$y"});
    return "";
  }
  if (!isPrivate || (final != 'h' && final != 'l')) return csi;
  std::string out = csi;
  for (const int mode : PrivateModes(csi)) {
    if (mode == 7) autowrap_ = final == 'h';
    if (mode != 1049) continue;
    alternate_ = final == 'h';
    if (alternate_) {
      savedAutowrap_ = autowrap_;
    } else {
      autowrap_ = savedAutowrap_;
      // Added after the switch itself, so the emulator is back on the main screen when it gets the
      // mode. If autowrap was on at entry and the program turned it off in the alternate screen,
      // leaving adds ESC [ ? 7 h.
      out += autowrap_ ? "\x1b[?7h" : "\x1b[?7l";
    }
  }
  return out;
}

}  // namespace testsupport

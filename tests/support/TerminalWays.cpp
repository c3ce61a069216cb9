#include "tests/support/TerminalWays.h"

#include <cstddef>
#include <vector>

namespace testsupport {
namespace {

// The private modes a CSI ? ... h or l names.
std::vector<int> PrivateModes(const std::string& csi) {
  std::vector<int> modes;
  int value = 0;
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

bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7e;
}

}  // namespace

std::string TerminalWays::Take(std::string_view bytes) {
  if (like_ == TerminalLike::kEmulator) return std::string(bytes);
  std::string out;
  for (const char c : bytes) {
    if (pending_.empty()) {
      if (c == '\x1b') {
        pending_ = c;
      } else {
        out += c;
      }
      continue;
    }
    pending_ += c;
    if (pending_.size() == 2) {
      if (c != '[') {  // not a control sequence: as it came
        out += pending_;
        pending_.clear();
      }
      continue;
    }
    if (IsFinal(c)) {
      out += Sequence(pending_);
      pending_.clear();
    }
  }
  return out;
}

std::string TerminalWays::Sequence(const std::string& csi) {
  const bool isPrivate = csi.size() > 3 && csi[2] == '?';
  const char final = csi.back();
  if (like_ == TerminalLike::kZutty && isPrivate && final == 'p' && csi[csi.size() - 2] == '$') {
    return "p";
  }
  if (like_ == TerminalLike::kKitty && isPrivate && (final == 'h' || final == 'l')) {
    std::string out = csi;
    for (const int mode : PrivateModes(csi)) {
      if (mode == 7) autowrap_ = final == 'h';
      if (mode == 1049 && final == 'h') savedAutowrap_ = autowrap_;
      if (mode == 1049 && final == 'l') {
        autowrap_ = savedAutowrap_;
        out += autowrap_ ? "\x1b[?7h" : "\x1b[?7l";
      }
    }
    return out;
  }
  return csi;
}

}  // namespace testsupport

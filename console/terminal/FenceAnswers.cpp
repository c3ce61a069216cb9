/*
 * Steps a small state machine through the bytes, its state kept in the caller's scan, and counts
 * each completed answer.
 */
#include "console/terminal/FenceAnswers.h"

namespace console::terminal {

int CountFenceAnswers(std::string_view bytes, FenceScan& scan) {
  int answers = 0;
  for (const char c : bytes) {
    // An ESC restarts the scan from any state, so an answer following a broken-off sequence still
    // counts.
    if (c == '\x1b') {
      scan = FenceScan::kEsc;
    } else if (scan == FenceScan::kEsc) {
      scan = c == '[' ? FenceScan::kCsi : FenceScan::kNone;
    } else if (scan == FenceScan::kCsi) {
      scan = c == '?' ? FenceScan::kParameters : FenceScan::kNone;
    } else if (scan == FenceScan::kParameters) {
      if (c == 'c') ++answers;
      // The c ends the scan too: ESC [ ? 6 c c counts once.
      if (!((c >= '0' && c <= '9') || c == ';')) scan = FenceScan::kNone;
    }
  }
  return answers;
}

}  // namespace console::terminal

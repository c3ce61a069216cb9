#include "console/terminal/Modes.h"

#include <charconv>

namespace console::terminal {
namespace {

std::string Private(int mode, bool set) {
  return "\x1b[?" + std::to_string(mode) + (set ? "h" : "l");
}

}  // namespace

bool TakeModeReport(std::string_view reply, FoundModes& found) {
  if (reply.size() < 8 || reply.substr(0, 3) != "\x1b[?" ||
      reply.substr(reply.size() - 2) != "$y") {
    return false;
  }
  const std::string_view body = reply.substr(3, reply.size() - 5);
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return false;
  int mode = 0, state = 0;
  const auto m = std::from_chars(body.data(), body.data() + semicolon, mode);
  const auto s = std::from_chars(body.data() + semicolon + 1, body.data() + body.size(), state);
  if (m.ec != std::errc() || m.ptr != body.data() + semicolon || s.ec != std::errc() ||
      s.ptr != body.data() + body.size()) {
    return false;
  }
  // 1 set, 2 reset, 3 set for good, 4 reset for good; 0 a mode the terminal does not know.
  const ModeState value = state == 1 || state == 3   ? ModeState::kSet
                          : state == 2 || state == 4 ? ModeState::kReset
                                                     : ModeState::kUnknown;
  switch (mode) {
    case 1036:
      found.altSendsEscape = value;
      break;
    case 7:
      found.autowrap = value;
      break;
    case 25:
      found.cursorVisible = value;
      break;
    case 1:
      found.cursorKeys = value;
      break;
    case 66:
      found.keypad = value;
      break;
    default:
      break;
  }
  return true;
}

std::string TakeModesBytes(std::string_view keypadOn, bool ask) {
  // The questions first: the answers tell the modes as they were before ours.
  std::string bytes = ask ? std::string(kModeQuestions) : std::string();
  bytes += "\x1b[?1049h\x1b[?7l";
  // The keypad transmit string without its keypad application mode (ESC =): in that mode
  // urxvt, st and mlterm send the keypad's digit codes for its cursor keys with Num Lock off,
  // where a PC's keypad is the cursor keys; in numeric mode every terminal sends the cursor
  // keys with Num Lock off and the digits with it on. The cursor keys' mode stays.
  std::string transmit(keypadOn);
  for (std::size_t at; (at = transmit.find("\x1b=")) != std::string::npos;) transmit.erase(at, 2);
  bytes += transmit;
  return bytes;
}

std::string GiveBackModesBytes(const FoundModes& found, bool altSendsEscapeSet,
                               std::string_view keypadOff) {
  std::string bytes;
  if (altSendsEscapeSet) bytes += Private(1036, false);
  bytes += Private(7, found.autowrap != ModeState::kReset);
  bytes += Private(25, found.cursorVisible != ModeState::kReset);
  if (!keypadOff.empty()) {
    bytes += keypadOff;
    if (found.cursorKeys == ModeState::kSet) bytes += Private(1, true);
    if (found.keypad == ModeState::kSet) bytes += "\x1b=";
  }
  return bytes;
}

}  // namespace console::terminal

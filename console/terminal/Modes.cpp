#include "console/terminal/Modes.h"

namespace console::terminal {
namespace {

std::string Private(int mode, bool set) {
  return "\x1b[?" + std::to_string(mode) + (set ? "h" : "l");
}

std::string SetBytes(const Mode& mode) {
  return mode.setBytes.empty() ? Private(mode.number, true) : std::string(mode.setBytes);
}

// The bytes that put the modes back (onlyTheScreen: only the modes of the screen, as found).
std::string ModesAsFound(const FoundModes& found, std::string_view keypadOff, bool onlyTheScreen) {
  std::string bytes;
  bool keypadOffSent = false;
  for (std::size_t k = 0; k < kModeCount; ++k) {
    const Mode& mode = kModes[k];
    if (onlyTheScreen && !mode.ofTheScreen) continue;
    const ModeState state = found.state[k];
    switch (mode.giveBack) {
      case OnGiveBack::kAsFound:
        bytes += state == ModeState::kUnknown ? Private(mode.number, mode.usual)
                                              : Private(mode.number, state == ModeState::kSet);
        break;
      case OnGiveBack::kResetIfWeSet:
        if (found.setByUs[k]) bytes += Private(mode.number, false);
        break;
      case OnGiveBack::kAfterKeypadOff:
        // A terminal whose entry has no keypad modes keeps its keypad untouched.
        if (keypadOff.empty()) break;
        if (!keypadOffSent) bytes += keypadOff;
        keypadOffSent = true;
        if (state == ModeState::kSet) bytes += SetBytes(mode);
        break;
    }
  }
  return bytes;
}

}  // namespace

ModeState FoundModes::Of(int number) const {
  for (std::size_t k = 0; k < kModeCount; ++k) {
    if (kModes[k].number == number) return state[k];
  }
  return ModeState::kUnknown;
}

std::string ModeQuestions() {
  std::string bytes;
  for (const Mode& mode : kModes) {
    if (mode.asked) bytes += "\x1b[?" + std::to_string(mode.number) + "$p";
  }
  bytes += "\x1b[?" + std::to_string(kAlternateScreen) + "$p";
  return bytes;
}

bool IsModeReport(const Sequence& reply) {
  return reply.introducer == '[' && reply.leader == '?' && reply.intermediates == "$" &&
         reply.final == 'y' && reply.params.size() == 2;
}

bool TakeModeReport(const Sequence& reply, FoundModes& found, std::string& sendNow, bool canSend) {
  if (!IsModeReport(reply)) return false;
  // 1 set, 2 reset, 3 set for good, 4 reset for good; 0 a mode the terminal does not know.
  const int report = reply.params[1];
  const ModeState value = report == 1 || report == 3   ? ModeState::kSet
                          : report == 2 || report == 4 ? ModeState::kReset
                                                       : ModeState::kUnknown;
  if (reply.params[0] == kAlternateScreen) {
    found.alternateScreen =
        value == ModeState::kSet ? ScreenReport::kShown : ScreenReport::kNotShown;
  }
  for (std::size_t k = 0; k < kModeCount; ++k) {
    const Mode& mode = kModes[k];
    if (mode.number != reply.params[0] || !mode.asked) continue;
    found.state[k] = value;
    if (canSend && mode.take == OnTake::kSetWhenReportedReset && value == ModeState::kReset &&
        !found.setByUs[k]) {
      found.setByUs[k] = true;
      sendNow += SetBytes(mode);
    }
  }
  return true;
}

std::string TakeModesBytes(std::string_view keypadOn, bool ask) {
  // The alternate screen first, then the questions: the answers tell the modes as they were
  // before ours.
  std::string bytes = Private(kAlternateScreen, true);
  if (ask) bytes += ModeQuestions();
  for (const Mode& mode : kModes) {
    if (mode.take == OnTake::kSet) bytes += SetBytes(mode);
    if (mode.take == OnTake::kReset) bytes += Private(mode.number, false);
  }
  // The keypad transmit string without its keypad application mode (ESC =): in that mode
  // urxvt, st and mlterm send the keypad's digit codes for its cursor keys with Num Lock off,
  // where a PC's keypad is the cursor keys; in numeric mode every terminal sends the cursor
  // keys with Num Lock off and the digits with it on. The cursor keys' mode stays.
  std::string transmit(keypadOn);
  for (std::size_t at; (at = transmit.find("\x1b=")) != std::string::npos;) transmit.erase(at, 2);
  bytes += transmit;
  return bytes;
}

std::string GiveBackModesBytes(const FoundModes& found, std::string_view keypadOff) {
  std::string bytes = ModesAsFound(found, keypadOff, false);
  bytes += Private(kAlternateScreen, false);
  bytes += ModesAsFound(found, keypadOff, true);
  return bytes;
}

}  // namespace console::terminal

// The keyboard buffer, ReadKey and KeyPressed, Ctrl-Break, tones and delay.
#include <csignal>
#include <deque>
#include <memory>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/Internal.h"
#include "runtime/ProgramEnd.h"

namespace console {
namespace {

std::unique_ptr<FrontEnd> frontEnd;
std::deque<std::uint8_t> keyBuffer;
volatile std::sig_atomic_t breakPending = 0;
volatile std::sig_atomic_t hangUpPending = 0;  // the pending break is a hang-up or a shutdown
KeeperFn keeper = nullptr;
int idleMs = 0;  // how long KeyPressed has waited in vain since the last key

}  // namespace

void UseFrontEnd(std::unique_ptr<FrontEnd> b) {
  frontEnd = std::move(b);
}
FrontEnd* ActiveFrontEnd() {
  return frontEnd.get();
}

void PushKey(std::uint8_t byte) {
  keyBuffer.push_back(byte);
}

void ResetKeyboard() {
  keyBuffer.clear();
  breakPending = 0;
  hangUpPending = 0;
  idleMs = 0;
}

void RequestBreak() {
  breakPending = 1;
}

void RequestHangUp() {
  hangUpPending = 1;
  breakPending = 1;
}

void OnHangUp(KeeperFn fn) {
  keeper = fn;
}
bool BreakPending() {
  return breakPending != 0;
}

void CheckBreak() {
  if (breakPending == 0) return;
  breakPending = 0;
  if (hangUpPending != 0) {
    hangUpPending = 0;
    if (keeper != nullptr) keeper();
  }
  keyBuffer.clear();
  WriteRawForBreak("^C\r\n");
  runtime::Halt(255);
}

std::uint8_t ReadKey() {
  CheckBreak();
  while (keyBuffer.empty()) {
    frontEnd->Show();
    frontEnd->WaitForInput(-1);
    CheckBreak();
  }
  std::uint8_t byte = keyBuffer.front();
  keyBuffer.pop_front();
  idleMs = 0;
  return byte;
}

bool KeyPressed() {
  // A pending Ctrl-Break counts as a key, so that a loop polling KeyPressed reads it: the
  // ReadKey that follows acts on it.
  if (!keyBuffer.empty() || breakPending != 0) {
    idleMs = 0;
    return true;
  }
  frontEnd->Show();
  const int wait = idleMs >= kIdleAfterMs ? kIdleKeyPollWaitMs : kKeyPollWaitMs;
  frontEnd->WaitForInput(wait);
  if (!keyBuffer.empty() || breakPending != 0) {
    idleMs = 0;
    return true;
  }
  if (idleMs < kIdleAfterMs) idleMs += wait;
  return false;
}

void Sound(int hz) {
  if (hz <= 18) return;
  frontEnd->StartTone(hz);
}

void NoSound() {
  frontEnd->StopTone();
}

void Delay(int ms) {
  frontEnd->Show();
  if (ms > 0) frontEnd->Sleep(ms);
}

}  // namespace console

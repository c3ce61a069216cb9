// The keyboard buffer, ReadKey and KeyPressed, Ctrl-Break.
#include <csignal>
#include <cstdint>
#include <deque>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/Internal.h"
#include "console/ScreenMemory.h"
#include "runtime/Deferred.h"
#include "runtime/ProgramEnd.h"

namespace console {
namespace {

std::deque<std::uint8_t> keyBuffer;
volatile std::sig_atomic_t breakPending = 0;
volatile std::sig_atomic_t hangUpPending = 0;  // the pending break is a hang-up or a shutdown
volatile std::sig_atomic_t endSignal = 0;      // ... and ends by this signal, when not 0
bool endingOnBreak = false;
KeeperFn keeper = nullptr;
KeeperFn crashKeeper = nullptr;
volatile std::sig_atomic_t crashKept = 0;

// What KeyPressed saw the last time it found nothing: the screen's version. A program that
// polls again with nothing new on its screen is only waiting for a key.
struct PollSight {
  bool fruitless = false;  // the last KeyPressed found nothing, and no key was read since
  std::uint64_t version = 0;
};
PollSight lastPoll;

}  // namespace

void PushKey(std::uint8_t byte) {
  keyBuffer.push_back(byte);
}

std::size_t KeysWaiting() {
  return keyBuffer.size();
}

void ResetKeyboard() {
  keyBuffer.clear();
  breakPending = 0;
  hangUpPending = 0;
  endSignal = 0;
  endingOnBreak = false;
  lastPoll.fruitless = false;
}

void RequestBreak() {
  breakPending = 1;
}

void RequestHangUp() {
  hangUpPending = 1;
  breakPending = 1;
}

void RequestEndBySignal(int sig) {
  endSignal = sig;
  RequestHangUp();
}

void OnHangUp(KeeperFn fn) {
  keeper = fn;
}

void OnCrash(KeeperFn fn) {
  crashKeeper = fn;
  crashKept = 0;
}

void KeepOnCrash() {
  if (crashKeeper == nullptr || crashKept != 0) return;
  crashKept = 1;
  crashKeeper();
}
bool BreakPending() {
  return breakPending != 0;
}

bool EndingOnBreak() {
  return endingOnBreak;
}

void CheckBreak() {
  if (breakPending == 0) return;
  breakPending = 0;
  if (hangUpPending != 0) {
    hangUpPending = 0;
    if (keeper != nullptr) keeper();
  }
  keyBuffer.clear();
  // A signal's own end is no break: no "^C".
  if (const int sig = endSignal) runtime::HaltBySignal(sig);
  endingOnBreak = true;
  WriteRawForBreak("^C\r\n");
  runtime::Halt(255);
}

std::uint8_t ReadKey() {
  CheckBreak();
  while (keyBuffer.empty()) {
    ActiveFrontEnd()->Show(CurrentScreen());
    // Work put off until the screen shows is done while nothing else is waited for.
    runtime::RunDeferredWork();
    ActiveFrontEnd()->WaitForInput(-1);
    CheckBreak();
  }
  std::uint8_t byte = keyBuffer.front();
  keyBuffer.pop_front();
  lastPoll.fruitless = false;
  return byte;
}

bool KeyPressed() {
  // A pending Ctrl-Break counts as a key, so that a loop polling KeyPressed reads it: the
  // ReadKey that follows acts on it.
  if (!keyBuffer.empty() || breakPending != 0) {
    lastPoll.fruitless = false;
    return true;
  }
  const Screen screen = CurrentScreen();
  ActiveFrontEnd()->Show(screen);
  runtime::RunDeferredWork();
  // The first poll after a key only looks. A program that polls again with the same screen is
  // waiting for nothing but a key, and sleeps until one comes (a break, a hang-up, a resize or a
  // decided Esc ends the sleep too): an idle editor never wakes. One that has changed its
  // screen since is busy, and rests a little in each poll.
  int wait = 0;
  if (lastPoll.fruitless) wait = screen.version == lastPoll.version ? -1 : kBusyPollWaitMs;
  ActiveFrontEnd()->WaitForInput(wait);
  if (!keyBuffer.empty() || breakPending != 0) {
    lastPoll.fruitless = false;
    return true;
  }
  lastPoll.fruitless = true;
  lastPoll.version = screen.version;
  return false;
}

}  // namespace console

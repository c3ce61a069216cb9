// The keyboard buffer, ReadKey and KeyPressed, Ctrl-Break, tones and delay.
#include <csignal>
#include <deque>
#include <memory>

#include "console/Backend.h"
#include "console/Console.h"
#include "console/Internal.h"
#include "runtime/ProgramEnd.h"

namespace console {
namespace {

std::unique_ptr<Backend> backend;
std::deque<std::uint8_t> keyBuffer;
volatile std::sig_atomic_t breakPending = 0;

}  // namespace

void UseBackend(std::unique_ptr<Backend> b) {
  backend = std::move(b);
}
Backend* ActiveBackend() {
  return backend.get();
}

void PushKey(std::uint8_t byte) {
  keyBuffer.push_back(byte);
}

void ResetKeyboard() {
  keyBuffer.clear();
  breakPending = 0;
}

void RequestBreak() {
  breakPending = 1;
}
bool BreakPending() {
  return breakPending != 0;
}

void CheckBreak() {
  if (breakPending == 0) return;
  breakPending = 0;
  keyBuffer.clear();
  WriteRawForBreak("^C\r\n");
  runtime::Halt(255);
}

std::uint8_t ReadKey() {
  CheckBreak();
  while (keyBuffer.empty()) {
    backend->Show();
    backend->WaitForInput(-1);
    CheckBreak();
  }
  std::uint8_t byte = keyBuffer.front();
  keyBuffer.pop_front();
  return byte;
}

bool KeyPressed() {
  // A Ctrl-Break counts as a key, as it did in the PC's keyboard buffer: the ReadKey that
  // follows acts on it.
  if (!keyBuffer.empty() || breakPending != 0) return true;
  backend->Show();
  backend->WaitForInput(kKeyPollWaitMs);
  return !keyBuffer.empty() || breakPending != 0;
}

void Sound(int hz) {
  if (hz <= 18) return;
  backend->StartTone(hz);
}

void NoSound() {
  backend->StopTone();
}

void Delay(int ms) {
  backend->Show();
  if (ms > 0) backend->Sleep(ms);
}

}  // namespace console

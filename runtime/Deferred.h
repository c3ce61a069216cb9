#pragma once
// Work that need not stand between a key and what it brings on the screen (the look through a
// large directory for a killed run's temporary files): put off until the program next waits
// for a key with its screen shown. The console runs it then (console/Keyboard.cpp).
#include <functional>

namespace runtime {

// Puts `work` off until RunDeferredWork.
void DeferWork(std::function<void()> work);

// Runs the work put off so far, in the order it was put off, each once.
void RunDeferredWork();

}  // namespace runtime

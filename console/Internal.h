#pragma once
// What the console's own files share and nothing else includes.
#include <string_view>

namespace console {

// Empties the keyboard buffer and clears a pending break: the keyboard as a program finds it.
void ResetKeyboard();
// Writes at the cursor without the output check, for the break's own "^C".
void WriteRawForBreak(std::string_view text);

// How long KeyPressed waits in the operating system when no key is waiting: long enough that a
// loop polling it stays idle, short enough that every pass still runs promptly.
inline constexpr int kKeyPollWaitMs = 20;

}  // namespace console

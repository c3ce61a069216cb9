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
// Once KeyPressed has found nothing for this long, it waits this long instead: an idle editor
// then wakes about once a second. A key, a resize or a signal still ends the wait at once.
inline constexpr int kIdleAfterMs = 100;
inline constexpr int kIdleKeyPollWaitMs = 1000;

}  // namespace console

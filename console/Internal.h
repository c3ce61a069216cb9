#pragma once
// What the console's own files share and nothing else includes.
#include <string_view>

namespace console {

// Empties the keyboard buffer and clears a pending break: the keyboard as a program finds it.
void ResetKeyboard();
// Writes at the cursor without the output check, for the break's own "^C".
void WriteRawForBreak(std::string_view text);

// How long KeyPressed rests in the operating system when nothing is waiting and the program has
// changed its screen since its last poll: long enough that a busy loop polling it does not keep
// a processor busy, short enough that every pass still runs promptly.
inline constexpr int kBusyPollWaitMs = 20;

}  // namespace console

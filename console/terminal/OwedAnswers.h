#pragma once
// What the terminal still owes, as the crash path sees it: the conversation mirrors its count of
// unanswered batches here, and a give-back from a crash reads their answers away, so that the
// shell does not echo them as typing. Plain globals and async-signal-safe calls only.
namespace console::terminal {

// `batches` ended by the fence are unanswered; the newest is given up on at giveUpAtMs (the
// steady clock's milliseconds, Clock.h).
void MirrorOwed(int batches, long long giveUpAtMs);

// Reads the terminal (`fd`) until the owed batches' fences have been answered or their time is
// up, and forgets them. Only async-signal-safe calls.
void ReadAwayOwedAnswers(int fd);

}  // namespace console::terminal

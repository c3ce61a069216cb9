#pragma once
// The terminal's input: waiting for bytes (or a signal's wake), the key decoder, and the keys it
// finds into the console's keyboard buffer. The terminal's answers to queries come back to the
// caller, never as keys. What is kept of the input stays small whatever comes in: a sequence
// too long to be a key or an answer is skipped, and while the keyboard buffer is full the
// terminal is not read (the kernel holds the rest and the sender waits).
#include <cstddef>
#include <string>
#include <vector>

#include "console/terminal/Sequence.h"
#include "console/terminal/Skip.h"
#include "console/terminal/TerminalKeys.h"

namespace console::terminal {

// Key bytes the keyboard buffer may hold before the terminal is no longer read.
inline constexpr std::size_t kMaxKeysAhead = 1024;

class Input {
 public:
  // Watches the terminal and the wake pipe; utf8: the terminal sends UTF-8; keys: what the
  // probe's rules say of its keys. False (errno set) when it cannot.
  bool Open(int ttyFd, int wakeFd, bool utf8, TerminalKeys keys);

  // Waits up to waitMs milliseconds (negative: until something comes) for input or a wake, then
  // decodes what has come. Keys go to the keyboard buffer unless dropKeys, a Ctrl-C is a break
  // (Ctrl-Z is a key like any other); the terminal's answers are appended to `replies`, parsed.
  // While answerOwed an Esc may begin the terminal's answer and is not decided by quiet alone.
  // False when the terminal has gone.
  bool Read(int waitMs, bool dropKeys, bool answerOwed, std::vector<Sequence>& replies);

  // waitMs shortened so that an unfinished sequence is decided in time.
  int WaitLimit(int waitMs, long long now) const;

  // Whether a key has arrived since the last call.
  bool TakeGotKey();
  // Makes TakeGotKey say a key has arrived.
  void NoteGotKey() { gotKey_ = true; }
  // The kitty keyboard protocol is in force from now on.
  void UseKittyProtocol() { keys_.kittyProtocol = true; }
  // From now on the terminal is read a byte at a time, and no further once a key has come:
  // what is typed after the program's last key stays in the terminal for the program after it
  // (the shell). A key costs a read a byte.
  void ReadOnlyWhatKeysNeed() { byteByByte_ = true; }
  // The next `count` bytes were typed before the terminal was taken, each Enter made a LF by
  // the modes it was in then: their LFs are read as the CRs they were.
  void TypedAhead(std::size_t count) { typedAhead_ = count; }

 private:
  // Whether a key came (kept or dropped).
  bool Decode(bool dropKeys, bool answerOwed, std::vector<Sequence>& replies);
  // The CRs of typed-ahead bytes back from the LFs the line discipline made of them.
  void TurnTypedAheadLineFeedsBack(char* bytes, std::size_t length);
  // Reads what the terminal has (a byte, byte by byte); false when it has gone.
  bool ReadTerminal(bool dropKeys, bool answerOwed, std::vector<Sequence>& replies);

  int ttyFd_ = -1;
  int wakeFd_ = -1;
  int epollFd_ = -1;
  bool utf8_ = true;
  TerminalKeys keys_;  // what the probe's rules and the front end say of the terminal's keys
  std::string input_;  // bytes of an unfinished sequence: at most one read and one sequence
  Skip skip_ = Skip::kNone;
  long long lastInputAt_ = 0;
  long long decideAt_ = 0;
  bool gotKey_ = false;
  bool byteByByte_ = false;
  std::size_t typedAhead_ = 0;
};

}  // namespace console::terminal

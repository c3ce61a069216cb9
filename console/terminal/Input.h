#pragma once
// The terminal's input: waiting for bytes (or a signal's wake), the key decoder, and the keys it
// finds into the console's keyboard buffer. The terminal's answers to queries come back to the
// caller, never as keys.
#include <string>
#include <vector>

#include "console/terminal/KeyDecoder.h"

namespace console::terminal {

class Input {
 public:
  // Watches the terminal and the wake pipe; utf8: the terminal sends UTF-8; keys: what its
  // terminfo entry says of its keys. False (errno set) when it cannot.
  bool Open(int ttyFd, int wakeFd, bool utf8, TerminalKeys keys);

  // Waits up to waitMs milliseconds (negative: until something comes) for input or a wake, then
  // decodes what has come. Keys go to the keyboard buffer unless dropKeys, a Ctrl-C is a break
  // (Ctrl-Z is a key like any other); the terminal's answers are appended to `replies`. A terminal
  // that is gone is lost.
  void Read(int waitMs, bool dropKeys, std::vector<std::string>& replies);

  // waitMs shortened so that an unfinished sequence is decided in time.
  int WaitLimit(int waitMs, long long now) const;

  // Whether a key has arrived since the last call.
  bool TakeGotKey();
  // Makes TakeGotKey say a key has arrived.
  void NoteGotKey() { gotKey_ = true; }

  // Until the deadline (or AnswerCame) an Esc may begin the terminal's answer and is not
  // decided by quiet alone; a deadline of 0 owes nothing.
  void OweAnswerUntil(long long deadline) {
    answerDeadline_ = deadline;
    answered_ = false;
  }
  void AnswerCame() { answered_ = true; }
  bool Answered() const { return answered_; }

 private:
  void Decode(bool dropKeys, std::vector<std::string>& replies);

  int ttyFd_ = -1;
  int wakeFd_ = -1;
  int epollFd_ = -1;
  bool utf8_ = true;
  TerminalKeys keys_;  // what the terminal's terminfo entry says of its keys
  std::string input_;
  long long lastInputAt_ = 0;
  long long decideAt_ = 0;
  bool gotKey_ = false;
  bool answered_ = false;
  long long answerDeadline_ = 0;
};

// Milliseconds of a steady clock.
long long NowMs();

}  // namespace console::terminal

/*
 * Carries bytes from the terminal into key events, which end as keyboard-buffer bytes, break
 * requests or replies for the caller. Read waits for the terminal or a wake, ReadTerminal appends
 * to input_, and Decode erases what the decoder used up. An unfinished tail stays in input_ and is
 * offered again by a later Read, even one that merely timed out; decideAt_ and WaitLimit tell the
 * caller how soon that should be. Open must succeed before Read is called.
 */
#include "console/terminal/Input.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/terminal/Clock.h"
#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Signals.h"

namespace console::terminal {

bool Input::Open(int ttyFd, int wakeFd, bool utf8, TerminalKeys keys) {
  // epoll, not poll: polling a terminal afresh on every call costs more than the wait itself
  // when a program polls the keyboard a hundred times a second.
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_event tty{}, wake{};
  tty.events = EPOLLIN;
  tty.data.fd = ttyFd;
  wake.events = EPOLLIN;
  wake.data.fd = wakeFd;
  if (ep < 0 || epoll_ctl(ep, EPOLL_CTL_ADD, ttyFd, &tty) != 0 ||
      epoll_ctl(ep, EPOLL_CTL_ADD, wakeFd, &wake) != 0) {
    return false;
  }
  ttyFd_ = ttyFd;
  wakeFd_ = wakeFd;
  epollFd_ = ep;
  utf8_ = utf8;
  keys_ = keys;
  return true;
}

bool Input::Read(int waitMs, bool dropKeys, bool answerOwed, std::vector<Sequence>& replies) {
  if (!dropKeys && KeysWaiting() >= kMaxKeysAhead) {
    // The program has keys enough to read: the terminal waits, only a wake ends the wait.
    pollfd wake{wakeFd_, POLLIN, 0};
    if (poll(&wake, 1, waitMs) > 0) signals::DrainWake();
    Decode(dropKeys, answerOwed, replies);
    return true;
  }
  epoll_event events[2];
  const int ready = epoll_wait(epollFd_, events, 2, waitMs);
  // An interrupted wait is no failure: ready is -1, the loop below runs zero times, and pending
  // bytes are still decoded.
  if (ready < 0 && errno != EINTR) return false;
  bool ttyReady = false;
  for (int k = 0; k < ready; ++k) {
    if (events[k].data.fd == wakeFd_) {
      signals::DrainWake();
    } else {
      ttyReady = true;
    }
  }
  if (ttyReady && !ReadTerminal(dropKeys, answerOwed, replies)) return false;
  // Runs after a timeout too, since quiet alone can settle what is pending, such as a lone Esc
  // after 25 ms.
  Decode(dropKeys, answerOwed, replies);
  return true;
}

bool Input::ReadTerminal(bool dropKeys, bool answerOwed, std::vector<Sequence>& replies) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(ttyFd_, buf, byteByByte_ ? 1 : sizeof buf);
    if (n > 0) {
      TurnTypedAheadLineFeedsBack(buf, static_cast<std::size_t>(n));
      const long long now = NowMs();
      // The gap is measured before lastInputAt_ moves on: a string's rest still being skipped is
      // given up after 600 ms of quiet, as the limit is 500.
      skip_ = SkipAfterQuiet(skip_, static_cast<int>(now - lastInputAt_));
      input_.append(buf, static_cast<std::size_t>(n));
      lastInputAt_ = now;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      return false;
    }
    if (!byteByByte_ || n <= 0) return true;
    // The next byte only while no key has come, and only when it is there already.
    if (Decode(dropKeys, answerOwed, replies) || BreakPending()) return true;
    pollfd more{ttyFd_, POLLIN, 0};
    if (poll(&more, 1, 0) <= 0 || (more.revents & POLLIN) == 0) return true;
  }
}

void Input::TurnTypedAheadLineFeedsBack(char* bytes, std::size_t length) {
  // The count may span reads: with 5 bytes typed ahead and 3 read, 3 are converted and 2 remain
  // for the next read.
  const std::size_t typed = std::min(length, typedAhead_);
  std::replace(bytes, bytes + typed, '\n', '\r');
  typedAhead_ -= typed;
}

bool Input::Decode(bool dropKeys, bool answerOwed, std::vector<Sequence>& replies) {
  if (input_.empty()) return false;
  bool key = false;
  const long long now = NowMs();
  const Decoded d =
      DecodeKeys(input_, static_cast<int>(now - lastInputAt_), utf8_, answerOwed, keys_, skip_);
  for (const KeyEvent& e : d.events) {
    switch (e.kind) {
      case KeyEvent::kKey:
        // Set even for a dropped key, so that byte-by-byte reading stops there too.
        key = true;
        if (dropKeys) break;
        for (char b : e.bytes) PushKey(static_cast<std::uint8_t>(b));
        gotKey_ = true;
        break;
      case KeyEvent::kBreak:
        RequestBreak();
        break;
      case KeyEvent::kReply:
        replies.push_back(e.answer);
        break;
    }
  }
  input_.erase(0, d.consumed);
  skip_ = d.skipping;
  // Counted from the last byte's arrival, not from now, so repeated decoding does not postpone the
  // decision.
  if (d.decideAfterMs >= 0) decideAt_ = lastInputAt_ + d.decideAfterMs;
  return key;
}

int Input::WaitLimit(int waitMs, long long now) const {
  if (input_.empty()) return waitMs;
  // With decideAt_ 1025 and now 1010, a wait of 100 or -1 becomes 15; a deadline already past
  // gives 0.
  const int decide = static_cast<int>(std::max<long long>(0, decideAt_ - now));
  return waitMs < 0 ? decide : std::min(waitMs, decide);
}

bool Input::TakeGotKey() {
  const bool got = gotKey_;
  gotKey_ = false;
  return got;
}

}  // namespace console::terminal

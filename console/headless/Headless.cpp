/*
 * Plays a scripted keyboard against the console on a clock that moves only when the program waits
 * or sleeps. The builder calls append items to one list, and WaitForInput consumes it from next_
 * onward, feeding the console through PushKey and RequestBreak. Tones take their times from the
 * same clock. With the list used up, an endless wait throws at once, while timed polling is
 * allowed to run until the idle limit. The free functions read screen memory directly, which is
 * why Show has nothing to copy.
 */
#include "console/headless/Headless.h"

#include <cstdio>
#include <memory>

#include "console/CodePage437.h"
#include "console/Console.h"
#include "console/ScreenMemory.h"

namespace console::headless {
namespace {

// A program that only polls for keys once the script is used up gets this much virtual time
// before the run counts as stuck.
constexpr std::uint64_t kIdleLimitMs = 60'000;

std::string Where() {
  char text[96];
  std::snprintf(text, sizeof text, " (cursor at column %d, row %d; screen row: \"%s\")",
                CursorScreenColumn(), CursorScreenRow(),
                TextAt(1, CursorScreenRow(), kColumns).c_str());
  return text;
}

}  // namespace

Headless::Headless(bool colours) : colours_(colours) {}

Headless& Headless::Keys(std::string_view bytes) {
  for (char c : bytes) script_.push_back({Item::kKey, static_cast<std::uint8_t>(c)});
  return *this;
}

Headless& Headless::Key(std::uint8_t byte) {
  script_.push_back({Item::kKey, byte});
  return *this;
}

Headless& Headless::Extended(std::uint8_t scanCode) {
  script_.push_back({Item::kKey, 0});
  script_.push_back({Item::kKey, scanCode});
  return *this;
}

Headless& Headless::Break() {
  script_.push_back({Item::kBreak, 0});
  return *this;
}

Headless& Headless::Pause(int ms) {
  script_.push_back({Item::kPause, ms});
  return *this;
}

std::size_t Headless::KeysLeft() const {
  // Bytes handed to the keyboard buffer have already left the script, so nothing is counted twice.
  // An extended key counts as two.
  std::size_t keys = KeysWaiting();
  for (std::size_t i = next_; i < script_.size(); ++i) keys += script_[i].kind == Item::kKey;
  return keys;
}

void Headless::Show(const Screen& /*screen*/) {
  ++shows_;
  if (onShow_) onShow_();
}

void Headless::Advance(std::uint64_t ms) {
  now_ += ms;
}

void Headless::WaitForInput(int timeoutMs) {
  if (next_ < script_.size() && script_[next_].kind == Item::kPause) {
    Item& pause = script_[next_];
    // A poll shorter than the pause uses up part of it: Pause(50) polled at 20 ms leaves 30, then
    // 10, and the third call advances 10 and goes on to the next item. An endless wait takes the
    // whole pause in one step.
    if (timeoutMs >= 0 && pause.value > timeoutMs) {
      pause.value -= timeoutMs;
      Advance(static_cast<std::uint64_t>(timeoutMs));
      return;
    }
    Advance(static_cast<std::uint64_t>(pause.value));
    ++next_;
  }
  if (next_ < script_.size()) {
    if (script_[next_].kind == Item::kBreak) {
      ++next_;
      RequestBreak();
      return;
    }
    // Keys typed ahead wait in the keyboard buffer together, up to the next pause or break.
    while (next_ < script_.size() && script_[next_].kind == Item::kKey) {
      PushKey(static_cast<std::uint8_t>(script_[next_++].value));
    }
    idleSince_ = now_;
    return;
  }
  if (timeoutMs < 0) {
    throw ScriptExhausted("the program waits for a key after the script ran out" + Where());
  }
  Advance(static_cast<std::uint64_t>(timeoutMs));
  // Idle time runs from idleSince_, which key delivery and Sleep move up. At 20 ms a poll, 3000
  // polls reach exactly 60000 and still pass; the next one throws.
  if (now_ - idleSince_ > kIdleLimitMs) {
    throw ScriptExhausted("the program polled for keys for a minute after the script ran out" +
                          Where());
  }
}

void Headless::StartTone(int hz) {
  // Fixes the length of a tone still sounding before the new entry takes its place at the back.
  StopTone();
  tones_.push_back({now_, hz, 0});
  toneOn_ = true;
}

void Headless::StopTone() {
  if (!toneOn_) return;
  tones_.back().lengthMs = now_ - tones_.back().startMs;
  toneOn_ = false;
}

void Headless::SetPicture(console::PictureSource source) {
  pictureSource_ = source;
}

const console::Picture* Headless::Picture() const {
  if (pictureSource_ == nullptr) return nullptr;
  // Kept in a member so that the returned pointer outlives the call; the next call replaces what
  // it points to.
  picture_ = pictureSource_();
  return &*picture_;
}

void Headless::Sleep(int ms) {
  Advance(static_cast<std::uint64_t>(ms));
  idleSince_ = now_;
}

Headless& InstallHeadless(bool colours) {
  auto frontEnd = std::make_unique<Headless>(colours);
  // Taken before the pointer is moved away; the move changes the owner, not the object's address.
  Headless& headless = *frontEnd;
  UseFrontEnd(std::move(frontEnd));
  return headless;
}

std::uint8_t CharAt(int column, int row) {
  return ScreenMemory()[CellOffset(column, row)];
}
std::uint8_t AttrAt(int column, int row) {
  return ScreenMemory()[CellOffset(column, row) + 1];
}

std::string TextAt(int column, int row, int length) {
  std::string text;
  // Cut at the right edge: column 78 with length 10 gives three bytes.
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text.push_back(static_cast<char>(CharAt(c, row)));
  }
  return text;
}

int CursorColumn() {
  return CursorScreenColumn();
}
int CursorRow() {
  return CursorScreenRow();
}

std::string Dump() {
  std::string dump;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      char utf8[4];
      int length = 0;
      AppendUtf8(Cp437Glyph(CharAt(column, row)), utf8, length);
      dump.append(utf8, static_cast<std::size_t>(length));
    }
    dump.push_back('\n');
  }
  dump += "--\n";
  static const char kHex[] = "0123456789ABCDEF";
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // High nibble first, so background and blink precede the foreground: attribute 0x1F prints
      // as 1F.
      dump.push_back(kHex[AttrAt(column, row) >> 4]);
      dump.push_back(kHex[AttrAt(column, row) & 15]);
    }
    dump.push_back('\n');
  }
  return dump;
}

}  // namespace console::headless

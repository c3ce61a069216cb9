#pragma once
// The headless front end: the console without a terminal, for tests. Key bytes are scripted in;
// screen cells, cursor, text window and attribute are read back; Delay and the polling of
// KeyPressed run on a virtual clock, so no test ever sleeps; tones are recorded. A program that
// waits for a key after the script has run out fails at once with ScriptExhausted, saying where,
// instead of hanging.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/FrontEnd.h"

namespace console::headless {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Tone {
  std::uint64_t startMs;
  int hz;
  std::uint64_t lengthMs;
};

class Headless : public FrontEnd {
 public:
  explicit Headless(bool colours = true);

  // The script, in order: key bytes, extended keys, breaks and pauses.
  Headless& Keys(std::string_view bytes);
  Headless& Key(std::uint8_t byte);
  Headless& Extended(std::uint8_t scanCode);  // 0 then the scan code
  Headless& Break();                          // Ctrl-Break at this point
  Headless& Pause(int ms);                    // virtual time before the next key arrives
  // Key bytes the program has not read yet: still in the script, or in the keyboard buffer.
  std::size_t KeysLeft() const;

  // Virtual time since start, in milliseconds.
  std::uint64_t Now() const { return now_; }
  const std::vector<Tone>& Tones() const { return tones_; }
  // How often the program showed the screen (waited for a key or for time).
  int Shows() const { return shows_; }
  // Called each time the program shows the screen, so a test can look at what the user sees
  // while the program waits.
  void OnShow(std::function<void()> look) { onShow_ = std::move(look); }
  // The picture the graphics layer handed over last, or nullptr while the text screen shows.
  // Taken from the source afresh at each call.
  const console::Picture* Picture() const;

  // FrontEnd
  bool HasColours() override { return colours_; }
  // The headless screen is screen memory itself: tests read it there.
  void Show(const Screen& screen) override;
  void WaitForInput(int timeoutMs) override;
  void StartTone(int hz) override;
  void StopTone() override;
  void Sleep(int ms) override;
  void SetPicture(console::PictureSource source) override;
  void GiveBack(const Screen& /*screen*/) override { givenBack_ = true; }
  bool GivenBack() const { return givenBack_; }

 private:
  struct Item {
    enum Kind { kKey, kBreak, kPause } kind;
    int value;
  };
  void Advance(std::uint64_t ms);
  std::vector<Item> script_;
  std::size_t next_ = 0;
  std::uint64_t now_ = 0;
  std::uint64_t idleSince_ = 0;
  bool colours_;
  bool toneOn_ = false;
  std::vector<Tone> tones_;
  int shows_ = 0;
  std::function<void()> onShow_;
  console::PictureSource pictureSource_ = nullptr;
  mutable std::optional<console::Picture> picture_;
  bool givenBack_ = false;
};

// Installs a fresh headless front end as the console's and returns it; the console owns it.
Headless& InstallHeadless(bool colours = true);

// Screen read-back, whole-screen 1-based coordinates.
std::uint8_t CharAt(int column, int row);
std::uint8_t AttrAt(int column, int row);
// The characters of cells [column, column + length) of a row, as raw bytes.
std::string TextAt(int column, int row, int length);
// The cursor in whole-screen coordinates.
int CursorColumn();
int CursorRow();

// A dump of the whole screen for fixtures: 25 lines of the glyphs (UTF-8), a line "--", then 25
// lines of 80 attributes, each as two upper-case hex digits.
std::string Dump();

}  // namespace console::headless

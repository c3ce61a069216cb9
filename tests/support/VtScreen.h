#pragma once
// A terminal emulator's screen for tests: bytes a program sends go in, the screen comes out cell
// by cell (characters, colours, blink), with the cursor and the terminal's modes. Built on
// libvterm. Answers the emulator gives to the program's queries are handed to a callback.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace testsupport {

struct VtCell {
  char32_t ch = U' ';    // the first code point of the cell (U' ' for an empty cell)
  std::uint32_t fg = 0;  // colours as 0xRRGGBB
  std::uint32_t bg = 0;
  bool fgDefault = true;  // the terminal's default colour, not one that was set
  bool bgDefault = true;
  bool bold = false, underline = false, blink = false, reverse = false;
};

class VtScreen {
 public:
  VtScreen(int columns, int rows);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Where the emulator's answers to queries go (for example back into a pseudo-terminal).
  void OnAnswer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Cells and the cursor are 1-based, as the programs count them.
  VtCell Cell(int column, int row) const;
  // The characters of cells [column, column + length) of a row, in UTF-8.
  std::string Text(int column, int row, int length) const;
  // The whole row in UTF-8, trailing blanks kept.
  std::string Row(int row) const { return Text(1, row, columns_); }
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  int Bells() const { return bells_; }
  // The emulator's colour of a palette index (0..255), 0xRRGGBB.
  std::uint32_t Palette(int index) const;

 private:
  static int OnSetTermProp(int prop, void* value, void* user);
  static int OnBell(void* user);
  static void OnOutput(const char* s, std::size_t len, void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  VTermState* state_;
  int columns_, rows_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  int bells_ = 0;
  std::function<void(std::string_view)> answer_;
};

// Appends the UTF-8 form of a code point.
std::string Utf8(char32_t c);

}  // namespace testsupport

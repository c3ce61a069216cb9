#include "dataentry/SwapPopup.h"

#include <cstdint>

#include "console/Console.h"
#include "console/LineInput.h"
#include "dataentry/Conveniences.h"
#include "dataentry/SheetDisplay.h"
#include "dataentry/Variables.h"
#include "monthsheet/MonthSheet.h"
#include "popup/WindowStack.h"

namespace dataentry {

namespace {

// The line being read: LineBuffer[0 .. lineLength), CR LF included; next is the read position.
int lineLength = 0;
int next = 0;

std::uint8_t Peek() {
  return console::LineBuffer[next];
}
bool LineUsedUp() {
  return next >= lineLength;
}

bool IsDelimiter(std::uint8_t ch) {
  return ch <= ' ';
}

int DigitValue(std::uint8_t ch, int base) {
  int value = 99;
  if (ch >= '0' && ch <= '9') value = ch - '0';
  if (base == 16 && ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
  if (base == 16 && ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
  return value < base ? value : -1;
}

// The number is a 16-bit integer: -32768..32767 in decimal, up to $FFFF in hexadecimal. A
// larger one does not fit and gives nothing.
constexpr long kLargestDecimal = 32768;  // as the magnitude of -32768
constexpr long kLargestHex = 0xFFFF;

void Text(int x, int y, std::uint8_t colour, std::string_view text) {
  console::TextColor(colour);
  MoveCursor(x, y);
  console::WriteText(text);
}

}  // namespace

std::optional<long> ReadNumber() {
  lineLength = 0;
  next = 0;
  for (;;) {
    while (!LineUsedUp() && IsDelimiter(Peek())) ++next;
    if (!LineUsedUp()) break;
    lineLength = console::ReadLine();
    next = 0;
  }

  bool negative = false;
  if (Peek() == '+' || Peek() == '-') {
    negative = Peek() == '-';
    ++next;
  }
  int base = 10;
  if (!LineUsedUp() && Peek() == '$') {
    base = 16;
    ++next;
  }
  long value = 0;
  int digits = 0;
  bool tooLarge = false;
  bool wellFormed = true;
  while (!LineUsedUp() && !IsDelimiter(Peek())) {
    int digit = DigitValue(Peek(), base);
    if (digit < 0) wellFormed = false;
    if (wellFormed && !tooLarge) {
      value = value * base + digit;
      tooLarge = value > (base == 16 ? kLargestHex : kLargestDecimal);
      ++digits;
    }
    ++next;
  }
  // The rest of the line, its line end included, is discarded.
  lineLength = 0;
  next = 0;

  if (!wellFormed || digits == 0 || tooLarge) return std::nullopt;
  if (base == 10 && !negative && value == kLargestDecimal) return std::nullopt;
  return negative ? -value : value;
}

int AskLineNumber(int row) {
  for (;;) {
    MoveCursor(14, row);
    std::optional<long> answer = ReadNumber();
    if (answer && *answer >= 1 && *answer <= 12) return static_cast<int>(*answer);
  }
}

void SwapEntries() {
  popup::OpenWindow(20, 6, 52, 18, 15, 0, true, 15, 0, WindowFailed);
  Text(13, 1, 14, "SWAP");
  Text(2, 3, 9, "Type in the TWO entries");
  Text(2, 4, 9, "you wish to swap.  Press");
  Text(2, 5, 9, "ENTER after each entry.");
  Text(3, 7, 15, "Entry 1 : ");
  Text(3, 9, 15, "Entry 2 : ");
  console::TextColor(14);
  int first = AskLineNumber(7);
  int second = AskLineNumber(9);
  popup::CloseWindow();
  CursorX = 4;

  monthsheet::Entry temporary;
  temporary = monthsheet::Entries[first];
  monthsheet::Entries[first] = monthsheet::Entries[second];
  monthsheet::Entries[second] = temporary;
  SheetChanged = true;

  MoveCursor(4, first + 10);
  WriteBlankEntry();
  MoveCursor(4, second + 10);
  WriteBlankEntry();
  MoveCursor(4, first + 10);
  WriteEntry(first);
  MoveCursor(4, second + 10);
  WriteEntry(second);
}

}  // namespace dataentry

#include "console/NumberInput.h"

#include <cstdint>

#include "console/LineInput.h"

namespace console {

namespace {

// The line being read: LineBuffer[0 .. lineLength), CR LF included; next is the read position.
int lineLength = 0;
int next = 0;

std::uint8_t Peek() {
  return LineBuffer[next];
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

}  // namespace

std::optional<long> ReadNumber() {
  lineLength = 0;
  next = 0;
  for (;;) {
    while (!LineUsedUp() && IsDelimiter(Peek())) ++next;
    if (!LineUsedUp()) break;
    lineLength = ReadLine();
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

}  // namespace console

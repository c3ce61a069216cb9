// Line input with echo, as the PC's console read a line of text.
#include "console/LineInput.h"

#include "console/Console.h"

namespace console {

std::uint8_t LineBuffer[kLineBufferSize];

namespace {

// The number of characters of the line read before, which Ctrl-D and Ctrl-F recall from the
// bytes still in the buffer.
int previousLength = 0;

void EraseOne(int& length) {
  WriteText("\b \b");
  --length;
}

void Store(int& length, std::uint8_t ch) {
  if (length >= kLineMaxChars) return;
  LineBuffer[length++] = ch;
  WriteChar(ch);
}

}  // namespace

int ReadLine() {
  int length = 0;
  for (;;) {
    std::uint8_t ch = ReadKey();
    switch (ch) {
      case 0:  // an extended key: its scan code is read and dropped
        ReadKey();
        break;
      case 8:   // Backspace
      case 19:  // Ctrl-S
        if (length > 0) EraseOne(length);
        break;
      case 27:  // Esc
      case 1:   // Ctrl-A
        while (length > 0) EraseOne(length);
        break;
      case 4:  // Ctrl-D: one character of the previous line
        if (length < previousLength) Store(length, LineBuffer[length]);
        break;
      case 6:  // Ctrl-F: the rest of the previous line
        while (length < previousLength && length < kLineMaxChars) {
          Store(length, LineBuffer[length]);
        }
        break;
      case 13:
        LineBuffer[length] = 13;
        LineBuffer[length + 1] = 10;
        WriteLine();
        previousLength = length;
        return length + 2;
      default:
        if (ch >= 32) Store(length, ch);  // other control characters and Ctrl-Z are ignored
    }
  }
}

}  // namespace console

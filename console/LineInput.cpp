// Line input: one line of text into the line buffer, echoed as it is typed.
#include "console/LineInput.h"

#include "console/Console.h"
#include "console/Keys.h"

namespace console {

std::uint8_t LineBuffer[kLineBufferSize];

namespace {

namespace keys = console::keys;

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
      case keys::kExtended:  // its scan code is read and dropped
        ReadKey();
        break;
      case keys::kBackspace:
      case keys::kCtrlS:
        if (length > 0) EraseOne(length);
        break;
      case keys::kEsc:
      case keys::kCtrlA:
        while (length > 0) EraseOne(length);
        break;
      case keys::kCtrlD:  // one character of the previous line
        if (length < previousLength) Store(length, LineBuffer[length]);
        break;
      case keys::kCtrlF:  // the rest of the previous line
        while (length < previousLength && length < kLineMaxChars) {
          Store(length, LineBuffer[length]);
        }
        break;
      case keys::kEnter:
        LineBuffer[length] = keys::kEnter;
        LineBuffer[length + 1] = keys::kLineFeed;
        WriteLine();
        previousLength = length;
        return length + 2;
      default:
        // Other control characters, Ctrl-Z among them, are ignored.
        if (ch >= keys::kSpace) Store(length, ch);
    }
  }
}

}  // namespace console

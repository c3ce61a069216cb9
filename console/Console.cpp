// Text window, cursor, attribute and output over screen memory.
#include "console/Console.h"

#include <cstring>

#include "console/FrontEnd.h"
#include "console/Internal.h"
#include "runtime/ProgramEnd.h"

namespace console {

std::uint8_t TextAttr = 7;

namespace {

// The text window and the cursor, whole-screen coordinates, 1-based.
int winLeft = 1, winTop = 1, winRight = kColumns, winBottom = kRows;
int cursorX = 1, cursorY = 1;

std::uint8_t* Cell(int column, int row) {
  return ScreenMemory() + CellOffset(column, row);
}

void ScrollWindowUp() {
  const std::size_t rowBytes = static_cast<std::size_t>(winRight - winLeft + 1) * 2;
  for (int row = winTop; row < winBottom; ++row) {
    std::memmove(Cell(winLeft, row), Cell(winLeft, row + 1), rowBytes);
  }
  for (int column = winLeft; column <= winRight; ++column) {
    Cell(column, winBottom)[0] = ' ';
    Cell(column, winBottom)[1] = TextAttr;
  }
}

void NextRow() {
  if (++cursorY > winBottom) {
    cursorY = winBottom;
    ScrollWindowUp();
  }
}

void PutCell(std::uint8_t ch) {
  std::uint8_t* cell = Cell(cursorX, cursorY);
  cell[0] = ch;
  cell[1] = TextAttr;
  // Past the right edge the cursor goes to the next row, so writing the bottom-right cell of
  // the window scrolls it at once.
  if (++cursorX > winRight) {
    cursorX = winLeft;
    NextRow();
  }
}

void Beep() {
  Sound(800);
  Delay(100);
  NoSound();
}

void Put(std::uint8_t ch) {
  switch (ch) {
    case 7:
      Beep();
      break;
    case 8:
      if (cursorX > winLeft) --cursorX;
      break;
    case 10:
      NextRow();
      break;
    case 13:
      cursorX = winLeft;
      break;
    default:
      PutCell(ch);
  }
}

// Between the blocks of long work outside the console (reading a large month file): a look at
// the keyboard without waiting, so that a Ctrl-C typed meanwhile is seen, then the break check.
// Keys typed ahead stay in the keyboard buffer.
void CheckBreakDuringWork() {
  if (FrontEnd* frontEnd = ActiveFrontEnd()) frontEnd->WaitForInput(0);
  CheckBreak();
}

void GiveBackConsole() {
  if (FrontEnd* frontEnd = ActiveFrontEnd()) {
    frontEnd->StopTone();
    frontEnd->GiveBack(CurrentScreen());
  }
}

}  // namespace

int CursorScreenColumn() {
  return cursorX;
}
int CursorScreenRow() {
  return cursorY;
}

void StartConsole() {
  FrontEnd* frontEnd = ActiveFrontEnd();
  SetVideoMode(frontEnd != nullptr && !frontEnd->HasColours() ? kMonoText : kColourText);
  // The screen as the program finds it: blanks in light grey on black, the cursor at the top left.
  for (std::size_t i = 0; i < kScreenBytes; i += 2) {
    ScreenMemory()[i] = ' ';
    ScreenMemory()[i + 1] = 7;
  }
  winLeft = 1, winTop = 1, winRight = kColumns, winBottom = kRows;
  cursorX = 1, cursorY = 1;
  TextAttr = Cell(cursorX, cursorY)[1] & 0x7F;
  ResetKeyboard();
  runtime::OnGiveBack(&GiveBackConsole);
  runtime::OnBreakCheck(&CheckBreakDuringWork);
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > kColumns || y1 < 1 || y1 > y2 || y2 > kRows) return;
  winLeft = x1, winTop = y1, winRight = x2, winBottom = y2;
  cursorX = winLeft, cursorY = winTop;
}

int WindowLeft() {
  return winLeft;
}
int WindowTop() {
  return winTop;
}
int WindowRight() {
  return winRight;
}
int WindowBottom() {
  return winBottom;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > winRight - winLeft + 1 || y > winBottom - winTop + 1) return;
  cursorX = winLeft + x - 1;
  cursorY = winTop + y - 1;
}

int WhereX() {
  return cursorX - winLeft + 1;
}
int WhereY() {
  return cursorY - winTop + 1;
}

void ClrScr() {
  for (int row = winTop; row <= winBottom; ++row) {
    for (int column = winLeft; column <= winRight; ++column) {
      Cell(column, row)[0] = ' ';
      Cell(column, row)[1] = TextAttr;
    }
  }
  cursorX = winLeft, cursorY = winTop;
}

void WriteChar(std::uint8_t ch) {
  Put(ch);
  CheckBreak();
}

void WriteText(std::string_view text) {
  for (char c : text) Put(static_cast<std::uint8_t>(c));
  CheckBreak();
}

void WriteNumber(long value, int width) {
  char digits[24];
  int length = 0;
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  for (int pad = length; pad < width; ++pad) Put(' ');
  while (length > 0) Put(static_cast<std::uint8_t>(digits[--length]));
  CheckBreak();
}

void WriteLine() {
  Put(13);
  Put(10);
  CheckBreak();
}

void WriteGlyph(std::uint8_t ch) {
  PutCell(ch);
  CheckBreak();
}

void WriteRawForBreak(std::string_view text) {
  for (char c : text) Put(static_cast<std::uint8_t>(c));
}

void TextColor(std::uint8_t c) {
  if (c > 15) c = static_cast<std::uint8_t>((c % 16) + 128);
  TextAttr = static_cast<std::uint8_t>((TextAttr & 112) | c);
}

void TextBackground(std::uint8_t c) {
  TextAttr = static_cast<std::uint8_t>((TextAttr & 143) | (16 * (c & 7)));
}

}  // namespace console
